#include "engine/text_conversion.h"

#include <vector>

#include "platform/text.h"

std::wstring utf8ToWide(const std::string& s) {
    if (s.empty()) return {};
    int needed = platform::multiByteToWideChar(s.c_str(), nullptr, 0);
    if (needed <= 0) return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(needed));
    if (platform::multiByteToWideChar(s.c_str(), buffer.data(), needed) <= 0) return {};
    return std::wstring(buffer.data());
}

std::string wideToUtf8(const std::wstring& w) {
    if (w.empty()) return {};
    int needed = platform::wideCharToMultiByte(w.c_str(), nullptr, 0);
    if (needed <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(needed));
    if (platform::wideCharToMultiByte(w.c_str(), buffer.data(), needed) <= 0) return {};
    return std::string(buffer.data());
}
