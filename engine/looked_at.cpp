#include "engine/looked_at.h"

#include "engine/text_conversion.h"
#include "platform/paths.h"
#include "platform/types.h"
#include "platform/volumes.h"

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The drive path a path names (C:\..., also after a \\?\ or \\.\ prefix),
// or "" when it names none: a network path, a device, a relative path.
std::wstring drivePath(const std::string& path) {
    std::wstring wide = utf8ToWide(path);
    if (wide.size() >= 4 && isSeparator(wide[0]) && isSeparator(wide[1]) && (wide[2] == L'?' || wide[2] == L'.') &&
        isSeparator(wide[3]))
        wide = wide.substr(4);
    // A drive letter, then its root or nothing more; "C:folder" depends on a current folder.
    if (wide.size() < 2 || !isDriveLetter(wide[0]) || wide[1] != L':') return {};
    if (wide.size() > 2 && !isSeparator(wide[2])) return {};
    return wide;
}

}  // namespace

bool isLookedAt(const std::string& path) {
    const std::wstring drive = drivePath(path);
    return !drive.empty() && platform::getDriveType(drive.substr(0, 2) + L"\\") == platform::kDriveFixed;
}

Presence presenceOf(const std::string& path) {
    if (!isLookedAt(path)) return Presence::Unknown;
    std::uint32_t attributes = 0;
    switch (platform::queryFileAttributes(drivePath(path), &attributes)) {
        case platform::kErrorSuccess: return Presence::Present;
        case platform::kErrorFileNotFound:
        case platform::kErrorPathNotFound: return Presence::Absent;
        default: return Presence::Unknown;
    }
}
