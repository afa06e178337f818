// The machine's Windows environment and its system folders.
#pragma once

#include <optional>
#include <string>

namespace platform {

// ExpandEnvironmentStringsW(src, ...): every %NAME% of a defined variable
// replaced by its value (names compared without case); an undefined reference
// "%NAME%" stays as written and the text goes on after its closing percent
// sign; an unclosed percent sign stays. Empty when Windows reports failure.
std::optional<std::wstring> expandEnvironmentStrings(const std::wstring& src);

// GetSystemDirectoryW: "C:\Windows\System32" on a standard machine; empty on failure.
std::wstring systemDirectory();

// GetWindowsDirectoryW: "C:\Windows" on a standard machine; empty on failure.
std::wstring windowsDirectory();

// SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT):
// the application data folder shared by all users, "C:\ProgramData" on a
// standard machine; empty on failure.
std::wstring commonAppDataFolder();

}  // namespace platform
