/*
 * Classifies names as generic by lower-case prefix matching: a name counts as a listed word when
 * it starts with that word and the rest is only digits, separators, blanks, dots and architecture
 * tags. Installer words carry a role, so setup programs can be told apart from uninstallers.
 * isSetupProgram instead accepts a setup word anywhere that ends the name this way, and rejects
 * any name holding an uninstaller word. Process names are compared whole after lower-casing.
 */
#include "engine/generic_names.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/ascii_case.h"
#include "engine/path_text.h"

namespace {

// Longest first, so that "x86_64" is not read as "x86" and "_64" when a
// stem's ending is taken apart.
const char* const kArchitectureTags[] = {"x86_64", "aarch64", "amd64", "arm64", "win32", "win64", "ia64",
                                         "32bit",  "64bit",   "x64",   "x86",   "arm",   "32",    "64"};

// What installers, uninstallers and their helpers are named, whatever the
// program they serve.
enum class InstallerRole { Setup, Uninstaller, Helper };

// isGenericStem ignores the role; holdsUninstallerWord and endsInSetupWord select by it.
struct InstallerWord {
    const char* word;
    InstallerRole role;
};

// Related words are listed separately because "er" is not a generic ending: "installer" is not
// matched through "install", nor "updater" through "update".
const InstallerWord kInstallerWords[] = {
    {"setup", InstallerRole::Setup},           {"install", InstallerRole::Setup},
    {"installer", InstallerRole::Setup},       {"unins", InstallerRole::Uninstaller},
    {"unwise", InstallerRole::Uninstaller},    {"deinstall", InstallerRole::Uninstaller},
    {"update", InstallerRole::Helper},         {"updater", InstallerRole::Helper},
    {"helper", InstallerRole::Helper},         {"launcher", InstallerRole::Helper},
    {"maintenance", InstallerRole::Helper},    {"maintenancetool", InstallerRole::Helper},
};

// Words any program may use, and the names of the folders Windows or many
// programs share (in the data folders, ProgramData, a program's own folder).
const char* const kCommonWords[] = {
    "service",  "services",  "system",    "windows",     "microsoft", "runtime",   "driver",   "drivers",
    "client",   "host",      "server",    "tools",       "tool",      "common",    "shared",   "app",
    "apps",     "application", "applications", "program", "programs", "packages", "package",  "temp",
    "tmp",      "temporary", "files",     "file",        "cache",     "caches",    "data",     "logs",
    "log",      "plugins",   "plugin",    "addins",      "addons",    "extensions", "backup",  "backups",
    "crashpad", "crashdumps", "crashes",  "crash",       "reports",   "settings",  "config",   "configs",
    "configuration", "preferences", "profiles", "profile", "users",   "user",      "default",  "public",
    "local",    "roaming",   "locallow",  "appdata",     "programdata", "documents", "downloads", "desktop",
    "start",    "menu",      "bin",         "lib",       "libs",      "resources", "assets",
    "components", "modules", "runtimes",  "redist",      "support",   "utilities", "utils",    "misc",
    "downloaded", "installed", "cached",  "library",     "libraries", "storage",   "state",    "history",
    "sessions", "session",   "themes",    "skins",       "fonts",     "templates", "updates"};

// Matched whole with no ending allowed: "svchost" matches, "svchost2" does not.
const wchar_t* const kEverywhereProcesses[] = {
    L"services", L"svchost", L"csrss",    L"lsass",     L"smss",           L"wininit",     L"winlogon", L"explorer",
    L"dwm",      L"conhost", L"sihost",   L"taskhostw", L"runtimebroker", L"fontdrvhost", L"spoolsv",  L"system",
    L"registry", L"idle",    L"lsaiso",   L"dllhost",   L"ctfmon",         L"audiodg",     L"wudfhost", L"searchhost"};

// What may follow a generic word and still leave it generic: version digits,
// separators and architecture tags, in any order ("_x64", "64", "-1.2").
bool isGenericEnding(const std::string& rest) {
    // An empty rest is generic, so the bare word alone counts ("setup").
    size_t i = 0;
    while (i < rest.size()) {
        // Tags first, so that "32bit" is read as one.
        const auto tag = std::find_if(std::begin(kArchitectureTags), std::end(kArchitectureTags),
                                      [&](const char* t) { return rest.compare(i, std::char_traits<char>::length(t), t) == 0; });
        // Traced for "_x64": no tag starts at '_', so the separator is taken; "x64" then matches
        // as a tag and the loop ends true.
        if (tag != std::end(kArchitectureTags)) {
            i += std::char_traits<char>::length(*tag);
            continue;
        }
        const char c = rest[i];
        // Any other character makes the name specific: in "setupwizard" the rest "wizard" fails at
        // 'w'.
        if (!((c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ' ')) return false;
        ++i;
    }
    return true;
}

bool endsGeneric(const std::string& lowered, size_t wordEnd) { return isGenericEnding(lowered.substr(wordEnd)); }

// Whether lowered is word followed by a generic ending.
bool isWordWithEnding(const std::string& lowered, std::string_view word) {
    // Only a match at the start counts: "mysetup" is not "setup" with an ending.
    return lowered.size() >= word.size() && std::string_view(lowered).substr(0, word.size()) == word &&
           endsGeneric(lowered, word.size());
}

template <size_t N>
bool isWordWithEnding(const std::string& lowered, const char* const (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words),
                       [&](const char* word) { return isWordWithEnding(lowered, word); });
}

bool isInstallerWordWithEnding(const std::string& lowered) {
    return std::any_of(std::begin(kInstallerWords), std::end(kInstallerWords),
                       [&](const InstallerWord& w) { return isWordWithEnding(lowered, w.word); });
}

bool holdsUninstallerWord(const std::string& lowered) {
    return std::any_of(std::begin(kInstallerWords), std::end(kInstallerWords), [&](const InstallerWord& w) {
        // A plain substring test with no ending check, so "uninstallsetup" holds "unins" and is
        // never a setup program.
        return w.role == InstallerRole::Uninstaller && lowered.find(w.word) != std::string::npos;
    });
}

// Whether a setup word ends the name, followed only by a generic ending:
// "setup", "contosodrawsetup", "draw_installer_x64".
bool endsInSetupWord(const std::string& lowered) {
    return std::any_of(std::begin(kInstallerWords), std::end(kInstallerWords), [&](const InstallerWord& w) {
        if (w.role != InstallerRole::Setup) return false;
        const std::string word = w.word;
        // Every occurrence is tried: in "setupcontososetup" the first "setup" is followed by text,
        // but the one at offset 12 ends the name.
        for (size_t at = lowered.find(word); at != std::string::npos; at = lowered.find(word, at + 1))
            if (endsGeneric(lowered, at + word.size())) return true;
        return false;
    });
}

}  // namespace

bool isGenericStem(const std::string& stem) {
    const std::string s = asciiLower(stem);
    // Broader than the prefix rule: "myuninstaller" is generic too.
    if (s.find("uninst") != std::string::npos) return true;
    return isInstallerWordWithEnding(s);
}

bool isSetupProgram(const std::string& path) {
    std::string stem = asciiLower(lastComponent(path));
    // Only the last extension is cut: "install-1.2.msi" becomes "install-1.2", whose tail "-1.2"
    // is generic.
    if (const size_t dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
    return !holdsUninstallerWord(stem) && endsInSetupWord(stem);
}

bool isGenericWord(const std::string& word) {
    return isGenericStem(word) || isWordWithEnding(asciiLower(word), kCommonWords);
}

bool isArchitectureTag(const std::string& word) {
    // Compared exactly without lower-casing, so "X64" is not a tag; callers must pass lower-case.
    return std::any_of(std::begin(kArchitectureTags), std::end(kArchitectureTags),
                       [&](const char* tag) { return word == tag; });
}

bool isEverywhereProcess(const std::wstring& runningName) {
    // Lower-casing lets "SvcHost" match, but a name still carrying ".exe" does not.
    const std::wstring name = asciiLower(runningName);
    return std::find(std::begin(kEverywhereProcesses), std::end(kEverywhereProcesses), name) !=
           std::end(kEverywhereProcesses);
}
