// Values that cross the platform interface exactly as Windows gives them:
// Win32 error codes, registry value types, file attribute bits and the
// predefined registry root handles.
#pragma once

#include <cstdint>

namespace platform {

// A registry key handle. The predefined roots keep their Windows values
// (sign-extended, as a 64-bit HKEY holds them), so a record written on one
// backend reads the same on the other.
using RegHandle = std::int64_t;

inline constexpr RegHandle kHkeyClassesRoot = -2147483648LL;   // 0x80000000
inline constexpr RegHandle kHkeyCurrentUser = -2147483647LL;   // 0x80000001
inline constexpr RegHandle kHkeyLocalMachine = -2147483646LL;  // 0x80000002

// Win32 error codes.
inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorPathNotFound = 3;
inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorNoMoreFiles = 18;
inline constexpr long kErrorNotReady = 21;
inline constexpr long kErrorInvalidParameter = 87;
inline constexpr long kErrorInsufficientBuffer = 122;
inline constexpr long kErrorInvalidName = 123;
inline constexpr long kErrorMoreData = 234;
inline constexpr long kErrorNoMoreItems = 259;
inline constexpr long kErrorDirectory = 267;
inline constexpr long kErrorRegistryCorrupt = 1015;
inline constexpr long kErrorRegistryIoFailed = 1016;
inline constexpr long kErrorCancelled = 1223;

// Registry value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

// Registry access rights.
inline constexpr std::uint32_t kKeyRead = 0x20019;
inline constexpr std::uint32_t kKeyWrite = 0x20006;
inline constexpr std::uint32_t kKeyAllAccess = 0xF003F;

// File attribute bits.
inline constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
inline constexpr std::uint32_t kFileAttributeReadonly = 0x1;
inline constexpr std::uint32_t kFileAttributeHidden = 0x2;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeArchive = 0x20;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;
inline constexpr std::uint32_t kFileAttributeReparsePoint = 0x400;

// Reparse point tags (the links among them; IO_REPARSE_TAG_CLOUD is a cloud placeholder).
inline constexpr std::uint32_t kIoReparseTagMountPoint = 0xA0000003u;
inline constexpr std::uint32_t kIoReparseTagSymlink = 0xA000000Cu;
inline constexpr std::uint32_t kIoReparseTagCloud = 0x9000001Au;

// Drive types (GetDriveTypeW).
inline constexpr std::uint32_t kDriveUnknown = 0;
inline constexpr std::uint32_t kDriveNoRootDir = 1;
inline constexpr std::uint32_t kDriveRemovable = 2;
inline constexpr std::uint32_t kDriveFixed = 3;
inline constexpr std::uint32_t kDriveRemote = 4;
inline constexpr std::uint32_t kDriveCdrom = 5;
inline constexpr std::uint32_t kDriveRamdisk = 6;

// File-system flags of a volume (GetVolumeInformationW).
inline constexpr std::uint32_t kFileReadOnlyVolume = 0x80000;

}  // namespace platform
