#include "engine/generic_names.h"

#include <algorithm>
#include <iterator>

#include "engine/ascii_case.h"

namespace {

// Longest first, so that "x86" is not read as "x" and "86".
const char* const kArchitectureTags[] = {"x86_64", "amd64", "arm64", "win32", "win64", "ia64", "x64", "x86", "arm"};

const char* const kInstallerWords[] = {"setup",     "install", "installer", "update",          "updater",
                                       "helper",    "launcher", "maintenance", "maintenancetool", "unwise",
                                       "deinstall", "unins"};

const char* const kCommonWords[] = {"service", "services", "system", "windows", "microsoft", "runtime",
                                    "driver",  "drivers",  "client", "host",    "server",    "tools",
                                    "tool",    "common",   "shared", "app",     "application"};

const wchar_t* const kEverywhereProcesses[] = {
    L"services", L"svchost", L"csrss",    L"lsass",     L"smss",           L"wininit",     L"winlogon", L"explorer",
    L"dwm",      L"conhost", L"sihost",   L"taskhostw", L"runtimebroker", L"fontdrvhost", L"spoolsv",  L"system",
    L"registry", L"idle",    L"lsaiso",   L"dllhost",   L"ctfmon",         L"audiodg",     L"wudfhost", L"searchhost"};

// What may follow a generic word and still leave it generic: version digits,
// separators and architecture tags, in any order ("_x64", "64", "-1.2").
bool isGenericEnding(const std::string& rest) {
    size_t i = 0;
    while (i < rest.size()) {
        const char c = rest[i];
        if ((c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ' ') {
            ++i;
            continue;
        }
        const auto tag = std::find_if(std::begin(kArchitectureTags), std::end(kArchitectureTags),
                                      [&](const char* t) { return rest.compare(i, std::char_traits<char>::length(t), t) == 0; });
        if (tag == std::end(kArchitectureTags)) return false;
        i += std::char_traits<char>::length(*tag);
    }
    return true;
}

template <size_t N>
bool isWordWithEnding(const std::string& lowered, const char* const (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words), [&](const char* word) {
        const std::string w = word;
        return lowered.rfind(w, 0) == 0 && isGenericEnding(lowered.substr(w.size()));
    });
}

}  // namespace

bool isGenericStem(const std::string& stem) {
    const std::string s = asciiLower(stem);
    if (s.find("uninst") != std::string::npos) return true;
    return isWordWithEnding(s, kInstallerWords);
}

bool isGenericWord(const std::string& word) {
    return isGenericStem(word) || isWordWithEnding(asciiLower(word), kCommonWords);
}

bool isEverywhereProcess(const std::wstring& runningName) {
    const std::wstring name = asciiLower(runningName);
    return std::find(std::begin(kEverywhereProcesses), std::end(kEverywhereProcesses), name) !=
           std::end(kEverywhereProcesses);
}
