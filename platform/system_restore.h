// System Restore: restore points around changes to the machine.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// RESTOREPOINTINFOW.dwEventType and dwRestorePtType.
inline constexpr std::uint32_t kBeginSystemChange = 100;
inline constexpr std::uint32_t kEndSystemChange = 101;
inline constexpr std::uint32_t kApplicationInstall = 0;

// RESTOREPOINTINFOW.szDescription holds this many UTF-16 units, its NUL included.
inline constexpr std::size_t kRestoreDescriptionUnits = 256;

// How far a request got.
enum class RestoreCall {
    Made,               // SRSetRestorePointW was called and answered
    LibraryMissing,     // SrClient.dll did not load
    EntryPointMissing,  // SrClient.dll has no SRSetRestorePointW
};

struct RestorePointAnswer {
    RestoreCall call = RestoreCall::LibraryMissing;
    bool returned = false;            // what SRSetRestorePointW returned
    std::uint32_t status = 0;         // STATEMGRSTATUS.nStatus (0: accepted)
    std::int64_t sequenceNumber = 0;  // STATEMGRSTATUS.llSequenceNumber
};

// CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); LoadLibraryExW(L"SrClient.dll",
// nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); GetProcAddress(lib, "SRSetRestorePointW");
// SRSetRestorePointW(&info, &status) with a zero-filled RESTOREPOINTINFOW{eventType,
// restorePointType, sequenceNumber, description} and a zero-filled STATEMGRSTATUS;
// FreeLibrary; CoUninitialize when the initialisation succeeded. The description
// is cut to at most kRestoreDescriptionUnits - 1 UTF-16 units, never through a
// surrogate pair; callers cut it where they want it.
// Blocks until System Restore has answered (seconds, at times).
RestorePointAnswer setRestorePoint(std::uint32_t eventType, std::uint32_t restorePointType,
                                   std::int64_t sequenceNumber, const std::wstring& description);

}  // namespace platform
