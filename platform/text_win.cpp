/*
 * Passes each call straight to the Windows function; the -1 lengths make it read each text up to
 * its NUL and count that NUL in the sizes it answers.
 */
#include "platform/text.h"

#include <windows.h>

namespace platform {

int multiByteToWideChar(const char* src, wchar_t* dst, int dstUnits) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, src, -1, dst, dstUnits);
}

int wideCharToMultiByte(const wchar_t* src, char* dst, int dstBytes) {
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, src, -1, dst, dstBytes, nullptr, nullptr);
}

int compareStringOrdinal(const std::wstring& a, const std::wstring& b, bool ignoreCase) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, ignoreCase ? TRUE : FALSE);
}

}  // namespace platform
