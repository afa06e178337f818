#include "platform/text.h"

#include <cstring>
#include <cwchar>

#include "platform/hosted/utf.h"

namespace platform {

int multiByteToWideChar(const char* src, wchar_t* dst, int dstUnits) {
    if (!src) return 0;
    auto wide = hosted::decodeUtf8(std::string_view(src, std::strlen(src)));
    if (!wide) return 0;
    int needed = static_cast<int>(wide->size()) + 1;
    if (dstUnits == 0) return needed;
    if (!dst || dstUnits < needed) return 0;
    std::wmemcpy(dst, wide->c_str(), static_cast<size_t>(needed));
    return needed;
}

int wideCharToMultiByte(const wchar_t* src, char* dst, int dstBytes) {
    if (!src) return 0;
    auto utf8 = hosted::encodeUtf8(std::wstring_view(src, std::wcslen(src)));
    if (!utf8) return 0;
    int needed = static_cast<int>(utf8->size()) + 1;
    if (dstBytes == 0) return needed;
    if (!dst || dstBytes < needed) return 0;
    std::memcpy(dst, utf8->c_str(), static_cast<size_t>(needed));
    return needed;
}

}  // namespace platform
