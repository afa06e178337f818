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

// Visits the code points of w (a surrogate pair joined where wchar_t has 16
// bits); false at a lone surrogate or a value past U+10FFFF, as encodeUtf8.
template <typename Visit>
bool forEachCodePoint(std::wstring_view w, Visit visit) {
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
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        visit(cp);
    }
    return true;
}

}  // namespace

int wideCharToMultiByte(const wchar_t* src, char* dst, int dstBytes) {
    if (!src) return 0;
    const std::wstring_view text(src, std::wcslen(src));
    // Measured first, then encoded straight into the caller's buffer.
    long long length = 0;
    if (!forEachCodePoint(text, [&](char32_t cp) { length += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }))
        return 0;
    if (length >= INT_MAX) return 0;
    const int needed = static_cast<int>(length) + 1;
    if (dstBytes == 0) return needed;
    if (!dst || dstBytes < needed) return 0;
    char* out = dst;
    forEachCodePoint(text, [&](char32_t cp) {
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    });
    *out = '\0';
    return needed;
}

}  // namespace platform
