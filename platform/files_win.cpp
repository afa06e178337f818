/*
 * Hands the path to GetFileAttributesW and returns its answer unchanged.
 */
#include "platform/files.h"

#include <windows.h>

namespace platform {

std::uint32_t getFileAttributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

}  // namespace platform
