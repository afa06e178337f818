/*
 * Pulls the file part out of uninstall command lines and DisplayIcon values. extractExePath takes
 * a leading quoted path, else the prefix ending at the last known extension that ends a word, else
 * the text before the first space; the icon helpers split a trailing comma and signed index off
 * the file.
 */
#include "engine/command_line.h"

#include <stdexcept>

#include "engine/registry_read.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where the icon index of a DisplayIcon value begins (its comma), or npos.
size_t iconIndexComma(const std::string& value) {
    // Walks back over trailing blanks, digits, an optional minus and blanks, then needs a comma;
    // for "app.exe, -3 " it returns 7.
    size_t i = value.size();
    while (i > 0 && isBlank(value[i - 1])) --i;
    const size_t digitsEnd = i;
    while (i > 0 && value[i - 1] >= '0' && value[i - 1] <= '9') --i;
    // Without digits there is no index, so "app.exe," stays whole as the file.
    if (i == digitsEnd) return std::string::npos;
    if (i > 0 && value[i - 1] == '-') --i;
    while (i > 0 && isBlank(value[i - 1])) --i;
    return i > 0 && value[i - 1] == ',' ? i - 1 : std::string::npos;
}

std::string trimmedBlanks(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace

std::string extractExePath(const std::string& commandLine) {
    if (commandLine.empty()) return {};
    const std::string s = stripEnclosingQuotes(commandLine);
    if (s.empty()) return {};
    if (s[0] == '"') {
        size_t close = s.find('"', 1);
        // An unclosed quote yields everything after it.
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
            // The latest word-ending match wins, so "C:\run.exe helper.exe /S" yields "C:\run.exe
            // helper.exe".
            if (endsWord && (bestStart == std::string::npos || pos > bestStart)) {
                bestStart = pos;
                bestEnd = end;
            }
        }
    }
    if (bestStart != std::string::npos) return s.substr(0, bestEnd);
    // No known extension: the text up to the first space, or all of it.
    size_t space = s.find(' ');
    return space == std::string::npos ? s : s.substr(0, space);
}

std::string displayIconFile(const std::string& displayIcon) {
    return stripEnclosingQuotes(trimmedBlanks(displayIcon.substr(0, iconIndexComma(displayIcon))));
}

int displayIconIndex(const std::string& displayIcon) {
    const size_t comma = iconIndexComma(displayIcon);
    if (comma == std::string::npos) return 0;
    try {
        // stoi skips leading blanks and reads the sign, so ", -3" gives -3.
        return std::stoi(displayIcon.substr(comma + 1));
    } catch (const std::exception&) {
        return 0;  // beyond what an index can be
    }
}
