// Which folder the self-removal program removes.
//
// The folder comes from a registry value that anyone with the user's rights
// can change, or is the folder the program was started from, which may be any
// folder at all (Downloads, say). Only a folder that plainly is the product's
// own is ever removed.
#pragma once

#include <optional>
#include <string>

// The product's Uninstall key under HKEY_CURRENT_USER.
inline constexpr wchar_t kProductUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Talvoran";

// The key's "InstallLocation" as stored, read into 1,024 units and taken up to
// its first NUL: not expanded, trimmed or unquoted. Empty when the key or the
// value is missing, or the value does not fit.
std::wstring recordedInstallFolder();

// The folder of this program's own file (its path read into 520 units, up to
// the last "\" or "/"); empty when the path is unknown.
std::wstring ownFolder();

// The folder to remove, with its links resolved, when folder is an absolute
// path on a local drive that names an existing folder (not itself a link),
// is not protected (before and after resolving links: drive roots, the
// system folders, the profile and well-known folders and those above them)
// and holds the product's uninstaller.exe or uninst.exe; nullopt otherwise.
std::optional<std::wstring> removableProductFolder(const std::wstring& folder);
