// The file system, addressed by Windows paths ("C:\Program Files\App").
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// GetFileAttributesW(path): the attribute bits, or kInvalidFileAttributes when
// the path does not exist or cannot be read. A symbolic link or junction
// carries kFileAttributeReparsePoint.
std::uint32_t getFileAttributes(const std::wstring& path);

}  // namespace platform
