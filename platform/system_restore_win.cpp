/*
 * Creates or ends a System Restore point by loading SrClient.dll, calling its SRSetRestorePointW
 * with structures laid out as the API expects, and handing back how far the call got and what it
 * answered. COM is initialised on the calling thread around the call, and uninitialised only when
 * that initialisation succeeded.
 */
#include "platform/system_restore.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// The System Restore API's structures, byte-packed as srrestoreptapi.h declares them.
#pragma pack(push, 1)
struct RestorePointInfoW {
    DWORD dwEventType;
    DWORD dwRestorePtType;
    INT64 llSequenceNumber;
    WCHAR szDescription[kRestoreDescriptionUnits];
};
struct StateMgrStatus {
    DWORD nStatus;
    INT64 llSequenceNumber;
};
#pragma pack(pop)
// 4 + 4 + 8 bytes of fields and 256 two-byte description units make 528.
static_assert(sizeof(RestorePointInfoW) == 528, "RESTOREPOINTINFOW is 528 bytes");
// 4 + 8 bytes with no padding; unpacked, the INT64 would start at offset 8 and the size would be
// 16.
static_assert(sizeof(StateMgrStatus) == 12, "STATEMGRSTATUS is 12 bytes");

using SetRestorePointFn = BOOL(WINAPI*)(RestorePointInfoW*, StateMgrStatus*);

}  // namespace

RestorePointAnswer setRestorePoint(std::uint32_t eventType, std::uint32_t restorePointType,
                                   std::int64_t sequenceNumber, const std::wstring& description) {
    // Starts as LibraryMissing, which stays the answer when the load below fails.
    RestorePointAnswer answer;
    const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // Only from the system directory: a SrClient.dll planted anywhere else is never loaded.
    if (HMODULE library = LoadLibraryExW(L"SrClient.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        auto entry = reinterpret_cast<SetRestorePointFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(library, "SRSetRestorePointW")));
        if (!entry) {
            answer.call = RestoreCall::EntryPointMissing;
        } else {
            RestorePointInfoW info;
            StateMgrStatus status;
            // Zero-filling leaves every unused description unit NUL, so the copy of at most 255
            // units always ends in a terminator.
            std::memset(&info, 0, sizeof info);
            std::memset(&status, 0, sizeof status);
            info.dwEventType = eventType;
            info.dwRestorePtType = restorePointType;
            info.llSequenceNumber = sequenceNumber;
            // Example: a 300-unit description keeps 255 units, or 254 when its 255th unit is the
            // first half of a surrogate pair.
            std::size_t units = std::min(description.size(), kRestoreDescriptionUnits - 1);
            // A pair's first half alone is no text: the cut drops the whole pair.
            if (units < description.size() && IS_HIGH_SURROGATE(description[units - 1])) --units;
            std::memcpy(info.szDescription, description.data(), units * sizeof(WCHAR));
            answer.call = RestoreCall::Made;
            answer.returned = entry(&info, &status) != FALSE;
            answer.status = status.nStatus;
            answer.sequenceNumber = status.llSequenceNumber;
        }
        FreeLibrary(library);
    }
    if (comReady) CoUninitialize();
    return answer;
}

}  // namespace platform
