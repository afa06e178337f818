/*
 * Converts between UTF-8 and wide text in two calls each: one to size the result, counting its
 * NUL, then one writing into the string; any failed call yields an empty string.
 */
#include "engine/text_conversion.h"

#include <string>

#include "platform/text.h"

std::wstring utf8ToWide(const std::string& s) {
    if (s.empty()) return {};
    int needed = platform::multiByteToWideChar(s.c_str(), nullptr, 0);
    if (needed <= 0) return {};
    std::wstring text(static_cast<size_t>(needed - 1), L'\0');
    if (platform::multiByteToWideChar(s.c_str(), text.data(), needed) <= 0) return {};
    // Trims at the first NUL, so the result holds only the text before an embedded terminator.
    text.resize(std::char_traits<wchar_t>::length(text.c_str()));
    return text;
}

std::string wideToUtf8(const std::wstring& w) {
    if (w.empty()) return {};
    int needed = platform::wideCharToMultiByte(w.c_str(), nullptr, 0);
    if (needed <= 0) return {};
    // Converted straight into the result; the conversion writes the NUL into
    // the string's own terminator place.
    std::string text(static_cast<size_t>(needed - 1), '\0');
    if (platform::wideCharToMultiByte(w.c_str(), text.data(), needed) <= 0) return {};
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}
