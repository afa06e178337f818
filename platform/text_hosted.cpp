#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/hosted/case_fold.h"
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

int compareStringOrdinal(const std::wstring& a, const std::wstring& b, bool ignoreCase) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t x = ignoreCase ? hosted::foldCase(a[i]) : a[i];
        const wchar_t y = ignoreCase ? hosted::foldCase(b[i]) : b[i];
        if (x != y) return x < y ? kCstrLessThan : kCstrGreaterThan;
    }
    if (a.size() == b.size()) return kCstrEqual;
    return a.size() < b.size() ? kCstrLessThan : kCstrGreaterThan;
}

}  // namespace platform
