/*
 * Thin wrappers that pass drive and volume queries to the wide-character Win32 calls and hand back
 * their results as 32-bit values or Win32 error codes.
 */
#include "platform/volumes.h"

#include <windows.h>

namespace platform {

std::uint32_t getLogicalDrives() { return static_cast<std::uint32_t>(::GetLogicalDrives()); }

std::uint32_t getLogicalDriveStrings(std::uint32_t bufferUnits, wchar_t* buffer) {
    return static_cast<std::uint32_t>(::GetLogicalDriveStringsW(static_cast<DWORD>(bufferUnits), buffer));
}

std::uint32_t getDriveType(const std::wstring& root) { return ::GetDriveTypeW(root.c_str()); }

long getVolumeFileSystemFlags(const std::wstring& root, std::uint32_t* flags) {
    DWORD volumeFlags = 0;
    // Only the file-system flags are asked for, and every other output is left null. On failure
    // the call's last-error code is returned and flags is not touched.
    if (!::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &volumeFlags, nullptr, 0))
        return static_cast<long>(::GetLastError());
    // flags may be null, which makes this a check that the volume answers at all.
    if (flags) *flags = static_cast<std::uint32_t>(volumeFlags);
    return ERROR_SUCCESS;
}

}  // namespace platform
