/*
 * Builds and takes apart uninstall commands. uninstallCommandFor rewrites Windows Installer
 * entries into a quiet msiexec uninstall, and splitCommandLine separates program and arguments,
 * using file existence for unquoted paths with spaces. quoteCommandExe rebuilds the line with the
 * program quoted, and needsElevation picks elevation; runUninstallCommand applies them in that
 * order.
 */
#include "engine/uninstall_command.h"

#include "engine/ascii_case.h"
#include "engine/path_text.h"
#include "engine/system_tool_path.h"
#include "engine/text_conversion.h"
#include "platform/types.h"

namespace {

// Only space and tab count as blanks; other whitespace stays part of a path or argument.
bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

size_t skipBlanks(const std::wstring& s, size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

std::wstring withoutTrailingBlanks(std::wstring s) {
    while (!s.empty() && isBlank(s.back())) s.pop_back();
    return s;
}

}  // namespace

bool isMsiEntry(const SoftwareInfo& sw, const std::string& lowerCommand) {
    return sw.isWindowsInstaller || lowerCommand.find("msiexec") != std::string::npos;
}

std::string uninstallCommandFor(const SoftwareInfo& sw) {
    const std::string& command = sw.uninstallString;
    if (command.empty()) return {};
    if (!isMsiEntry(sw, asciiLower(command))) return command;
    size_t brace = command.find('{');
    // A Windows Installer entry without a brace runs as recorded.
    if (brace == std::string::npos) return command;
    // The product code and whatever follows it; the recorded switch before it
    // (install, repair) gives way to the uninstall switch.
    std::string product;
    // Drops every double quote from the brace on: MsiExec.exe /I"{ABC}" REBOOT=R becomes the
    // system msiexec.exe path, then /x {ABC} REBOOT=R /quiet /norestart.
    for (char c : command.substr(brace))
        if (c != '"') product += c;
    return wideToUtf8(systemToolPath(L"msiexec.exe")) + " /x " + product + " /quiet /norestart";
}

bool splitCommandLine(const std::wstring& command, std::wstring& exePath, std::wstring& arguments) {
    exePath.clear();
    arguments.clear();
    size_t start = skipBlanks(command, 0);
    if (start >= command.size()) return false;
    if (command[start] == L'"') {
        size_t close = command.find(L'"', start + 1);
        if (close == std::wstring::npos) return false;
        exePath = command.substr(start + 1, close - start - 1);
        // Arguments start after the blanks that follow the closing quote; empty quotes give false.
        arguments = command.substr(skipBlanks(command, close + 1));
        return !exePath.empty();
    }
    const std::wstring rest = command.substr(start);
    // Every prefix that ends before a space, then the whole text: the longest
    // that names an existing file is the program.
    size_t winner = std::wstring::npos;
    for (size_t end = rest.find(L' ');; end = rest.find(L' ', end + 1)) {
        size_t cut = end == std::wstring::npos ? rest.size() : end;
        std::wstring candidate = withoutTrailingBlanks(rest.substr(0, cut));
        if (!candidate.empty() && isFile(candidate)) winner = cut;
        if (end == std::wstring::npos) break;
    }
    size_t cut = winner != std::wstring::npos ? winner : std::min(rest.find(L' '), rest.size());
    exePath = withoutTrailingBlanks(rest.substr(0, cut));
    arguments = rest.substr(skipBlanks(rest, cut));
    return !exePath.empty();
}

std::wstring quoteCommandExe(const std::wstring& command) {
    if (command.empty() || command[0] == L'"' || asciiLower(command).find(L"msiexec") != std::wstring::npos)
        return command;
    std::wstring exe, args;
    if (!splitCommandLine(command, exe, args)) return command;
    std::wstring quoted = exe.find(L' ') == std::wstring::npos ? exe : L"\"" + exe + L"\"";
    // Arguments rejoin with exactly one space, whatever blanks separated them before.
    return args.empty() ? quoted : quoted + L" " + args;
}

bool needsElevation(const SoftwareInfo& sw, const std::wstring& exePath) {
    if (sw.hive == platform::kHkeyLocalMachine) return true;
    const std::wstring lower = asciiLower(exePath);
    // Markers match anywhere in the lower-cased path, not only at its start.
    for (const wchar_t* marker : {L"program files", L"windows\\", L"\\programdata\\"})
        if (lower.find(marker) != std::wstring::npos) return true;
    return false;
}
