/*
 * Gives the text conversions and the ordinal comparison their Windows answers from the hosted
 * UTF-8 and case-folding helpers. Counts include the terminating NUL, a size of 0 asks only for
 * the count needed, and a short buffer answers 0 with nothing written.
 */
#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/utf.h"

namespace platform {

int multiByteToWideChar(const char* src, wchar_t* dst, int dstUnits) {
    if (!src) return 0;
    auto wide = hosted::decodeUtf8(std::string_view(src, std::strlen(src)));
    if (!wide) return 0;
    // Example: "abc" decodes to three units, so needed is 4, and wmemcpy copies the NUL from c_str
    // as well.
    int needed = static_cast<int>(wide->size()) + 1;
    if (dstUnits == 0) return needed;
    if (!dst || dstUnits < needed) return 0;
    std::wmemcpy(dst, wide->c_str(), static_cast<size_t>(needed));
    return needed;
}

int wideCharToMultiByte(const wchar_t* src, char* dst, int dstBytes) {
    if (!src) return 0;
    const std::wstring_view text(src, std::wcslen(src));
    // Measured first, then encoded straight into the caller's buffer.
    const long long length = hosted::utf8Length(text);
    // A negative length marks text that cannot be encoded; INT_MAX or more would overflow needed.
    if (length < 0 || length >= INT_MAX) return 0;
    const int needed = static_cast<int>(length) + 1;
    if (dstBytes == 0) return needed;
    if (!dst || dstBytes < needed) return 0;
    hosted::writeUtf8(text, dst);
    dst[needed - 1] = '\0';
    return needed;
}

int compareStringOrdinal(const std::wstring& a, const std::wstring& b, bool ignoreCase) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t x = ignoreCase ? hosted::foldCase(a[i]) : a[i];
        const wchar_t y = ignoreCase ? hosted::foldCase(b[i]) : b[i];
        if (x != y) return x < y ? kCstrLessThan : kCstrGreaterThan;
    }
    // Equal up to the shorter length: the shorter text sorts first, so "ab" is less than "abc".
    if (a.size() == b.size()) return kCstrEqual;
    return a.size() < b.size() ? kCstrLessThan : kCstrGreaterThan;
}

}  // namespace platform
