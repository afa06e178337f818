#include "engine/protected_paths.h"

#include <optional>
#include <vector>

#include "engine/ascii_case.h"
#include "engine/text_conversion.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace {

constexpr size_t kLongPathUnits = 520;

// The path's long form, so that an 8.3 alias of a protected folder is judged
// by its real name; the path unchanged when that form cannot be had.
std::string longForm(const std::string& path) {
    std::wstring wide = utf8ToWide(path);
    std::wstring longPath;
    if (wide.empty() || platform::getLongPathName(wide, &longPath) != 0 || longPath.empty() ||
        longPath.size() >= kLongPathUnits)
        return path;
    std::string utf8 = wideToUtf8(longPath);
    return utf8.empty() ? path : utf8;
}

// The path as Windows reads it, in one spelling: '/' separators, no empty,
// "." or ".." components (".." never climbs above the drive or share), ASCII
// letters lower-cased: "c:/users/name", "//server/share/x", "c:" for a drive
// root. nullopt for a path that names no fixed place (relative, rooted
// without a drive, a device or volume name).
std::optional<std::string> normalised(std::string p) {
    for (auto& c : p)
        if (c == '\\') c = '/';
    p = asciiLower(std::move(p));
    if (p.rfind("//?/", 0) == 0 || p.rfind("//./", 0) == 0) {
        p = p.substr(4);
        if (p.rfind("unc/", 0) == 0)
            p = "//" + p.substr(4);
        else if (!(p.size() >= 2 && p[1] == ':'))
            return std::nullopt;
    }
    std::string prefix;
    size_t keep = 0;  // components ".." may not remove: a share's server and name
    if (p.size() >= 2 && p[1] == ':' && p[0] >= 'a' && p[0] <= 'z') {
        if (p.size() > 2 && p[2] != '/') return std::nullopt;  // "c:folder" is relative to a current folder
        prefix = p.substr(0, 2);
        p = p.substr(2);
    } else if (p.rfind("//", 0) == 0) {
        prefix = "/";
        keep = 2;
    } else {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if (part == "..") {
            if (parts.size() > keep) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = prefix;
    for (const auto& part : parts) out += "/" + part;
    return out;
}

std::optional<std::string> normalisedLongForm(const std::string& path) { return normalised(longForm(path)); }

bool equalsOrBelow(const std::string& p, const std::string& folder) {
    return p == folder || (p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 &&
                           p[folder.size()] == '/');
}

bool sameNoCase(const std::wstring& a, const std::wstring& b) {
    return platform::compareStringOrdinal(a, b, true) == platform::kCstrEqual;
}

// The well-known shell folders of the machine's user and of all users, normalised.
std::vector<std::wstring> wellKnownFolders() {
    std::vector<std::wstring> folders;
    auto add = [&](long hr, const std::wstring& path) {
        if (hr == 0 && !path.empty()) folders.push_back(path);
    };
    for (int csidl : {platform::kCsidlDesktopDirectory, platform::kCsidlPersonal, platform::kCsidlMyMusic,
                      platform::kCsidlMyPictures, platform::kCsidlMyVideo, platform::kCsidlAppData,
                      platform::kCsidlLocalAppData, platform::kCsidlStartMenu, platform::kCsidlPrograms,
                      platform::kCsidlProfile, platform::kCsidlCommonDesktopDirectory,
                      platform::kCsidlCommonDocuments, platform::kCsidlCommonMusic, platform::kCsidlCommonPictures,
                      platform::kCsidlCommonVideo, platform::kCsidlCommonStartMenu, platform::kCsidlCommonPrograms,
                      platform::kCsidlCommonAppData}) {
        std::wstring path;
        add(platform::getFolderPath(csidl, &path), path);
        // The AppData folder that holds Roaming and Local, and the Public
        // folder that holds the common Documents.
        if (csidl == platform::kCsidlAppData || csidl == platform::kCsidlLocalAppData ||
            csidl == platform::kCsidlCommonDocuments) {
            size_t sep = path.find_last_of(L"\\/");
            if (sep != std::wstring::npos) add(0, path.substr(0, sep));
        }
    }
    for (auto known : {platform::KnownFolder::Downloads, platform::KnownFolder::LocalAppDataLow,
                       platform::KnownFolder::PublicDownloads, platform::KnownFolder::UserProgramFiles}) {
        std::wstring path;
        add(platform::getKnownFolderPath(known, &path), path);
    }
    std::vector<std::wstring> out;
    for (const auto& folder : folders)
        if (auto n = normalisedLongForm(wideToUtf8(folder))) out.push_back(utf8ToWide(*n));
    return out;
}

}  // namespace

bool isProtectedPath(const std::string& path) {
    if (path.empty()) return true;
    const std::optional<std::string> n = normalisedLongForm(path);
    if (!n) return true;
    const std::string& p = *n;
    // A drive root.
    if (p.size() <= 3) return true;
    const std::string drive = p[1] == ':' ? p.substr(0, 2) : std::string();
    // The system folders and everything below them.
    for (const char* folder : {"/windows", "/program files", "/program files (x86)"})
        if (equalsOrBelow(p, drive + folder)) return true;
    // The shared roots themselves, and every profile folder itself.
    if (p == drive + "/users" || p == drive + "/programdata") return true;
    if (!drive.empty() && p.rfind(drive + "/users/", 0) == 0 && p.find('/', drive.size() + 7) == std::string::npos)
        return true;
    // A well-known shell folder, or a folder that holds one: deleting it
    // would delete the user's files with it. Folders inside stay deletable.
    // Names beyond ASCII compare without case as Windows compares them.
    const std::wstring f = utf8ToWide(p);
    for (const std::wstring& known : wellKnownFolders())
        if (sameNoCase(known, f) ||
            (known.size() > f.size() && known[f.size()] == L'/' && sameNoCase(known.substr(0, f.size()), f)))
            return true;
    return false;
}
