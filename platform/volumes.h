// The machine's drives and volumes.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// GetLogicalDrives(): bit 0 for A:, bit 1 for B:, ... bit 25 for Z:; 0 on failure.
std::uint32_t getLogicalDrives();

// GetLogicalDriveStringsW(bufferUnits, buffer): the drive roots ("C:\", "D:\",
// ...) each ended by a NUL, the list ended by one more NUL. Answers the units
// written without that last NUL; when the buffer is too small, the units
// needed (nothing written); 0 on failure.
std::uint32_t getLogicalDriveStrings(std::uint32_t bufferUnits, wchar_t* buffer);

// GetDriveTypeW(root): kDriveFixed, kDriveRemovable, kDriveRemote, kDriveCdrom,
// kDriveRamdisk; kDriveNoRootDir when root names no drive's root.
std::uint32_t getDriveType(const std::wstring& root);

// GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0):
// the volume's file-system flags (kFileReadOnlyVolume, ...) only. Answers 0, or
// the Win32 error (21 for a drive without its medium) and leaves *flags alone.
// May block for as long as the volume takes to answer.
long getVolumeFileSystemFlags(const std::wstring& root, std::uint32_t* flags);

}  // namespace platform
