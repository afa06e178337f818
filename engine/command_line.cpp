#include "engine/command_line.h"

#include "engine/registry_read.h"

std::string extractExePath(const std::string& commandLine) {
    if (commandLine.empty()) return {};
    const std::string s = stripEnclosingQuotes(commandLine);
    if (s.empty()) return {};
    if (s[0] == '"') {
        size_t close = s.find('"', 1);
        return close == std::string::npos ? s.substr(1) : s.substr(1, close - 1);
    }
    std::string lower = s;
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    static const char* const kExtensions[] = {".exe", ".bat", ".cmd", ".com", ".ps1", ".vbs", ".js", ".msi", ".msc"};
    size_t bestStart = std::string::npos, bestEnd = 0;
    for (const char* ext : kExtensions) {
        const std::string e(ext);
        for (size_t pos = lower.find(e); pos != std::string::npos; pos = lower.find(e, pos + 1)) {
            size_t end = pos + e.size();
            bool endsWord = end == s.size() || s[end] == ' ' || s[end] == '\t' || s[end] == '"';
            if (endsWord && (bestStart == std::string::npos || pos > bestStart)) {
                bestStart = pos;
                bestEnd = end;
            }
        }
    }
    if (bestStart != std::string::npos) return s.substr(0, bestEnd);
    size_t space = s.find(' ');
    return space == std::string::npos ? s : s.substr(0, space);
}
