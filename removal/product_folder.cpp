/*
 * Finds the folder the self-removal program works on and judges whether it may be removed.
 * recordedInstallFolder reads the product's Uninstall key and ownFolder falls back to this
 * program's folder. removableProductFolder applies the same two gates twice, once to the path as
 * given and once to its link-resolved form: a lettered path on a local drive, and not protected.
 * The second gate set only passes a real folder, not itself a link, that holds one of the
 * product's uninstaller files. The helpers keep no state, so each call judges the path afresh.
 */
#include "removal/product_folder.h"

#include <cwchar>

#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/text_conversion.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "platform/volumes.h"

namespace {

constexpr std::uint32_t kValueUnits = 1024;
constexpr std::uint32_t kModuleUnits = 520;

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "X:\..." with the trailing separators removed ("X:\" stays), on a drive
// whose files live on this computer; nullopt for any other path.
std::optional<std::wstring> localDrivePath(std::wstring path) {
    // Needs at least three units, "X:" plus a separator, with an ASCII letter first; "C:" alone or
    // "\\server\share" fails here.
    const bool letter = path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    if (!letter || path[1] != L':' || !isSeparator(path[2])) return std::nullopt;
    while (path.size() > 3 && isSeparator(path.back())) path.pop_back();
    // The type is asked of the drive root alone, so "D:\Apps\Talvoran" is judged by "D:\".
    switch (platform::getDriveType(path.substr(0, 2) + L"\\")) {
    case platform::kDriveFixed:
    case platform::kDriveRemovable:
    case platform::kDriveRamdisk: return path;
    default: return std::nullopt;  // network shares, discs, drives that do not exist
    }
}

bool isProtected(const std::wstring& path) {
    const std::string utf8 = wideToUtf8(path);
    // A path whose UTF-8 form comes out empty counts as protected, so a failed conversion never
    // lets a folder through.
    return utf8.empty() || isProtectedPath(utf8);
}

bool holdsFile(const std::wstring& folder, const wchar_t* name) {
    std::uint32_t attributes = 0;
    // A failed lookup or a folder of that name counts as no file.
    return platform::queryFileAttributes(folder + L"\\" + name, &attributes) == platform::kErrorSuccess &&
           !(attributes & platform::kFileAttributeDirectory);
}

}  // namespace

std::wstring recordedInstallFolder() {
    platform::RegHandle key = 0;
    if (platform::regOpenKey(platform::kHkeyCurrentUser, kProductUninstallKey, platform::kKeyRead, &key) !=
        platform::kErrorSuccess)
        return {};
    wchar_t buffer[kValueUnits] = {};
    std::uint32_t type = 0;
    // The size is given in bytes, not units, and the query may change it.
    std::uint32_t bytes = sizeof buffer;
    const long r = platform::regQueryValue(key, L"InstallLocation", &type, buffer, &bytes);
    platform::regCloseKey(key);
    if (r != platform::kErrorSuccess) return {};
    // wcsnlen stops at the first NUL, or at the end of the buffer when a value fills it without
    // one.
    return std::wstring(buffer, wcsnlen(buffer, kValueUnits));
}

std::wstring ownFolder() {
    // The module path is read into at most 520 units before its last separator is cut off.
    return parentFolder(platform::moduleFileName(kModuleUnits));
}

std::optional<std::wstring> removableProductFolder(const std::wstring& folder) {
    const std::optional<std::wstring> path = localDrivePath(folder);
    if (!path || isProtected(*path)) return std::nullopt;
    std::uint32_t attributes = 0;
    // A folder that is itself a reparse point (junction or symbolic link) is refused outright
    // rather than followed.
    if (platform::queryFileAttributes(*path, &attributes) != platform::kErrorSuccess ||
        !(attributes & platform::kFileAttributeDirectory) || (attributes & platform::kFileAttributeReparsePoint))
        return std::nullopt;
    // A folder reached through a linked parent is judged by where it really is.
    std::wstring resolved;
    // Resolving also follows links in the parents. "C:\Link\App", where Link points to
    // "C:\Windows", becomes "C:\Windows\App" and is judged as that.
    if (platform::weaklyCanonicalPath(*path, &resolved) != platform::kErrorSuccess) return std::nullopt;
    // The resolved path must pass the drive and protection checks again, since a link can lead to
    // a network share or a protected folder.
    const std::optional<std::wstring> real = localDrivePath(resolved);
    if (!real || isProtected(*real)) return std::nullopt;
    // Either uninstaller name is enough; a folder holding neither is not taken for the product's.
    if (!holdsFile(*real, L"uninstaller.exe") && !holdsFile(*real, L"uninst.exe")) return std::nullopt;
    // The resolved path is returned, so later removal works on the real location and not on the
    // link.
    return real;
}
