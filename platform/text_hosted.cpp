#include "platform/text.h"

#include <climits>
#include <cstring>
#include <string_view>
#include <type_traits>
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

namespace {

// The UTF-8 length of w, or -1 when it holds a lone surrogate or a value past
// U+10FFFF (the strict rule of encodeUtf8).
long long utf8Length(std::wstring_view w) {
    long long bytes = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        auto cp = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w[i]));
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < w.size()) {
                auto lo = static_cast<char32_t>(static_cast<unsigned short>(w[i + 1]));
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
        bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    return bytes;
}

}  // namespace

int wideCharToMultiByte(const wchar_t* src, char* dst, int dstBytes) {
    if (!src) return 0;
    const std::wstring_view text(src, std::wcslen(src));
    // Asking for the size measures the text without converting it.
    const long long length = utf8Length(text);
    if (length < 0 || length >= INT_MAX) return 0;
    const int needed = static_cast<int>(length) + 1;
    if (dstBytes == 0) return needed;
    if (!dst || dstBytes < needed) return 0;
    auto utf8 = hosted::encodeUtf8(text);
    if (!utf8) return 0;
    std::memcpy(dst, utf8->c_str(), static_cast<size_t>(needed));
    return needed;
}

}  // namespace platform
