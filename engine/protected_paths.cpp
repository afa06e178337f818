#include "engine/protected_paths.h"

#include <cctype>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ascii_case.h"
#include "engine/path_text.h"
#include "engine/registry_read.h"
#include "engine/text_conversion.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/types.h"

namespace {

constexpr size_t kLongPathUnits = 520;
const char* const kProfileList = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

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

// A component as Windows opens it: a single trailing dot is dropped ("Users."
// is Users; "a.." stays), and the path's last component also loses every
// trailing dot and blank ("Downloads. " is Downloads).
std::string trimmedComponent(std::string part, bool last) {
    if (last) {
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
    } else if (part.size() >= 2 && part.back() == '.' && part[part.size() - 2] != '.') {
        part.pop_back();
    }
    return part;
}

// The path as Windows reads it, its case kept: the drive ("c:") or "/" for a
// share as prefix, then its components without empty, "." or ".." ones (".."
// never climbs above the drive or share) and with the trailing dots and blanks
// Windows drops; nullopt for a path that names no fixed place (relative,
// rooted without a drive, a device or volume name).
struct PathParts {
    std::string prefix;
    std::vector<std::string> parts;
};

std::optional<PathParts> pathParts(std::string p) {
    for (auto& c : p)
        if (c == '\\') c = '/';
    const std::string lower = asciiLower(p);
    if (lower.rfind("//?/", 0) == 0 || lower.rfind("//./", 0) == 0) {
        p = p.substr(4);
        if (asciiLower(p.substr(0, 4)) == "unc/")
            p = "//" + p.substr(4);
        else if (!(p.size() >= 2 && p[1] == ':'))
            return std::nullopt;
    }
    PathParts out;
    size_t keep = 0;  // components ".." may not remove: a share's server and name
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        if (p.size() > 2 && p[2] != '/') return std::nullopt;  // "c:folder" is relative to a current folder
        out.prefix = p.substr(0, 2);
        p = p.substr(2);
    } else if (p.rfind("//", 0) == 0) {
        out.prefix = "/";
        keep = 2;
    } else {
        return std::nullopt;
    }
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if (part != "." && part != "..") part = trimmedComponent(std::move(part), end == p.size());
        if (part == "..") {
            if (out.parts.size() > keep) out.parts.pop_back();
        } else if (!part.empty() && part != ".") {
            out.parts.push_back(part);
        }
        start = end + 1;
    }
    return out;
}

// The path as Windows reads it, in one spelling: '/' separators, ASCII
// letters lower-cased: "c:/users/name", "//server/share/x", "c:" for a drive
// root (pathParts).
std::optional<std::string> normalised(const std::string& p) {
    const auto parts = pathParts(p);
    if (!parts) return std::nullopt;
    std::string out = parts->prefix;
    for (const auto& part : parts->parts) out += "/" + part;
    return asciiLower(std::move(out));
}

std::optional<std::string> normalisedLongForm(const std::string& path) { return normalised(longForm(path)); }

bool equalsOrBelow(const std::string& p, const std::string& folder) {
    return p == folder || (p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 &&
                           p[folder.size()] == '/');
}

// Folders are compared in their normalised form, where only letters beyond
// ASCII still differ in case: those compare as Windows compares names.
// Whether the first n units of a and b name the same text. Normal forms hold
// no upper-case ASCII, so two ASCII units that differ tell at once; only
// letters beyond ASCII are asked of Windows' comparison.
bool samePrefixNoCase(const std::wstring& a, const std::wstring& b, size_t n) {
    bool beyondAscii = false;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        if (a[i] < 0x80 && b[i] < 0x80) return false;
        beyondAscii = true;
    }
    return !beyondAscii ||
           platform::compareStringOrdinal(a.substr(0, n), b.substr(0, n), true) == platform::kCstrEqual;
}

bool equalsOrBelowNoCase(const std::wstring& p, const std::wstring& folder) {
    if (p.size() < folder.size()) return false;
    if (p.size() > folder.size() && p[folder.size()] != L'/') return false;
    return samePrefixNoCase(p, folder, folder.size());
}

template <typename Text>
std::vector<Text> split(const Text& s, bool skipEmpty) {
    std::vector<Text> parts;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find('/', start);
        if (end == Text::npos) end = s.size();
        if (!skipEmpty || end > start) parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// With readLongNames false, a short name stays as the shell gives it.
std::optional<std::wstring> normalisedFolder(const std::wstring& path, bool readLongNames = true) {
    if (path.empty()) return std::nullopt;
    const std::string utf8 = wideToUtf8(path);
    if (auto n = readLongNames ? normalisedLongForm(utf8) : normalised(utf8)) return utf8ToWide(*n);
    return std::nullopt;
}

std::wstring expanded(const wchar_t* text) {
    auto value = platform::expandEnvironmentStrings(text);
    return value && *value != text ? *value : std::wstring();
}

// The well-known shell folders of the machine's user and of all users, and
// the user's Temp folder, normalised (normalisedFolder).
// The well-known folders as one ShellFoldersRead on this thread read them, or null.
thread_local const std::vector<std::wstring>* tReadFolders = nullptr;

std::vector<std::wstring> readWellKnownFolders(bool readLongNames = true) {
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
                      platform::kCsidlCommonAppData, platform::kCsidlStartup, platform::kCsidlCommonStartup,
                      platform::kCsidlSendTo, platform::kCsidlTemplates, platform::kCsidlCommonTemplates,
                      platform::kCsidlRecent, platform::kCsidlFavorites}) {
        std::wstring path;
        add(platform::getFolderPath(csidl, &path), path);
        // The AppData folder that holds Roaming and Local, and the Public
        // folder that holds the common Documents.
        if (csidl == platform::kCsidlAppData || csidl == platform::kCsidlLocalAppData ||
            csidl == platform::kCsidlCommonDocuments) {
            add(0, parentFolder(path));
        }
        // The folders in Local and ProgramData that Windows keeps for every
        // program: packaged programs' data, redirected writes, installer caches.
        if (csidl == platform::kCsidlLocalAppData && !path.empty()) {
            add(0, path + L"\\Programs");  // also where no FOLDERID_UserProgramFiles is known
            add(0, path + L"\\Packages");
            add(0, path + L"\\VirtualStore");
        }
        if (csidl == platform::kCsidlCommonAppData && !path.empty()) add(0, path + L"\\Package Cache");
    }
    for (auto known : {platform::KnownFolder::Downloads, platform::KnownFolder::LocalAppDataLow,
                       platform::KnownFolder::PublicDownloads, platform::KnownFolder::Links,
                       platform::KnownFolder::UserProgramFiles}) {
        std::wstring path;
        add(platform::getKnownFolderPath(known, &path), path);
    }
    add(0, expanded(L"%TEMP%"));
    add(0, expanded(L"%TMP%"));
    std::vector<std::wstring> out;
    for (const auto& folder : folders)
        if (auto f = normalisedFolder(folder, readLongNames)) out.push_back(*f);
    return out;
}

std::vector<std::wstring> wellKnownFolders() { return tReadFolders ? *tReadFolders : readWellKnownFolders(); }

// The profile folders the machine knows besides those under a drive's Users
// folder: the user's own and every one in the registry's profile list.
std::vector<std::wstring> registeredProfiles(bool readLongNames = true) {
    std::vector<std::wstring> out;
    std::wstring own;
    if (platform::getFolderPath(platform::kCsidlProfile, &own) == 0)
        if (auto f = normalisedFolder(own, readLongNames)) out.push_back(*f);
    platform::RegHandle key = 0;
    if (platform::regOpenKey(platform::kHkeyLocalMachine, utf8ToWide(kProfileList), platform::kKeyRead, &key) !=
        platform::kErrorSuccess)
        return out;
    wchar_t name[256];
    for (std::uint32_t index = 0;; ++index) {
        std::uint32_t units = 256;
        if (platform::regEnumKey(key, index, name, &units) != platform::kErrorSuccess) break;
        const std::string sub = std::string(kProfileList) + "\\" + wideToUtf8(std::wstring(name, units));
        if (auto f = normalisedFolder(utf8ToWide(readRegString(platform::kHkeyLocalMachine, sub, "ProfileImagePath")),
                                      readLongNames))
            out.push_back(*f);
    }
    platform::regCloseKey(key);
    return out;
}

// Within a profile folder: the folder itself, its direct subfolders (Desktop,
// Documents, AppData, ...), AppData's Local, LocalLow and Roaming, and the
// folders in Local that Windows and its packaged programs share.
// With everySubfolder false, of the direct subfolders only AppData counts
// (the shell folders among the others are known by name).
bool isProfileFolder(const std::vector<std::wstring>& rel, bool everySubfolder = true) {
    if (rel.empty()) return true;
    if (rel.size() == 1) return everySubfolder || rel[0] == L"appdata";
    if (rel[0] != L"appdata") return false;
    if (rel.size() == 2) return rel[1] == L"local" || rel[1] == L"locallow" || rel[1] == L"roaming";
    return rel.size() == 3 && rel[1] == L"local" &&
           (rel[2] == L"microsoft" || rel[2] == L"packages" || rel[2] == L"programs" || rel[2] == L"temp");
}

// A server name that names this computer: localhost, a loopback address, or
// the computer's own name (alone or with a domain).
bool isThisComputer(const std::string& server) {
    if (server == "localhost" || server == "localhost." || server == "0--1.ipv6-literal.net") return true;
    if (server.rfind("127.", 0) == 0 && server.find_first_not_of("0123456789.") == std::string::npos) return true;
    const std::string computer = asciiLower(wideToUtf8(expanded(L"%COMPUTERNAME%")));
    return !computer.empty() && (server == computer || server.rfind(computer + ".", 0) == 0);
}

// A network path is protected when it is a server or a share itself (the
// top of a share is what a drive root is to a drive, and Windows deletes
// network files without a Recycle Bin), or when it reaches this computer's
// own folders: through an administrative share (C$, ADMIN$, ...) on any
// server, or any share of this computer. No leftover ever lives there.
bool isProtectedNetworkPath(const std::string& p) {
    const std::vector<std::string> parts = split(p.substr(2), false);
    if (parts.size() <= 2) return true;
    const std::string& server = parts[0];
    const std::string& share = parts[1];
    return server.empty() || share.empty() || share.back() == '$' || isThisComputer(server);
}

// A colon after the drive part is no part of a file name: it names an NTFS
// stream, and "C:\Windows::$INDEX_ALLOCATION" is the folder C:\Windows itself.
bool namesStream(const std::string& normalisedPath) {
    return normalisedPath.find(':', normalisedPath.rfind("//", 0) == 0 ? 0 : 2) != std::string::npos;
}

// Whether a normalised folder is one of a profile's own folders (every
// direct subfolder of a profile, or only AppData, as isProfileFolder takes
// everySubfolder), or a shell folder of wellKnown() or one that holds one.
template <typename WellKnown>
bool isUsersFolder(const std::string& p, const std::vector<std::wstring>& profiles, bool everySubfolder,
                   WellKnown wellKnown) {
    const std::wstring f = utf8ToWide(p);
    if (f.empty()) return true;  // no text Windows could open
    // Every profile's own folders, for every profile on the machine.
    auto inProfile = [&](const std::wstring& profile) {
        return equalsOrBelowNoCase(f, profile) &&
               isProfileFolder(split(f.size() > profile.size() ? f.substr(profile.size() + 1) : std::wstring(), true),
                               everySubfolder);
    };
    if (std::any_of(profiles.begin(), profiles.end(), inProfile)) return true;
    // And the profile of any folder in a drive's Users ("c:/users/name").
    const size_t users = f.find(L'/');
    if (users != std::wstring::npos && f.compare(users, 7, L"/users/") == 0) {
        const size_t name = users + 7, end = f.find(L'/', name);
        if (end != name && name < f.size() && inProfile(f.substr(0, end))) return true;
    }
    // A well-known shell folder, or a folder that holds one: deleting it
    // would delete the user's files with it. Folders inside stay deletable.
    for (const std::wstring& known : wellKnown())
        if (equalsOrBelowNoCase(known, f)) return true;
    return false;
}

}  // namespace

bool isProtectedPath(const std::string& path) {
    if (path.empty()) return true;
    const std::optional<std::string> n = normalisedLongForm(path);
    if (!n) return true;
    const std::string& p = *n;
    if (namesStream(p)) return true;
    if (const std::optional<std::string> asWritten = normalised(path); asWritten && namesStream(*asWritten)) return true;
    if (p.rfind("//", 0) == 0) return isProtectedNetworkPath(p);
    // A drive root.
    if (p.size() <= 3) return true;
    const std::string drive = p.substr(0, 2);
    // The system folders, the Recycle Bin and everything below them.
    for (const char* folder : {"/windows", "/program files", "/program files (x86)", "/$recycle.bin",
                               "/system volume information"})
        if (equalsOrBelow(p, drive + folder)) return true;
    // The shared roots themselves.
    if (p == drive + "/users" || p == drive + "/programdata") return true;
    return isUsersFolder(p, registeredProfiles(), true, [] { return wellKnownFolders(); });
}

namespace {

// The folders in a profile that are no program's own, below the profile.
constexpr std::string_view kProfileRoots[] = {"",          "/appdata",           "/appdata/local",
                                              "/appdata/locallow", "/appdata/roaming", "/appdata/local/microsoft",
                                              "/appdata/local/packages", "/appdata/local/programs",
                                              "/appdata/local/temp"};

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

}  // namespace

// The folders are compared as the shell and the registry write them: no
// short name is read long, which would ask the disk for every component.
SharedRoots::SharedRoots() : profiles_(registeredProfiles(false)), shellFolders_(readWellKnownFolders(false)) {
    auto add = [](std::vector<std::wstring>& to, const std::wstring& folder) {
        if (auto f = normalisedFolder(folder, false)) to.push_back(*f);
    };
    for (const wchar_t* name : {L"%SystemRoot%", L"%windir%", L"%CommonProgramFiles%", L"%CommonProgramFiles(x86)%",
                                L"%CommonProgramW6432%"})
        add(systemFolders_, expanded(name));
    for (const wchar_t* name : {L"%ProgramFiles%", L"%ProgramFiles(x86)%", L"%ProgramW6432%",
                                L"%SystemRoot%\\System32", L"%SystemRoot%\\SysWOW64"})
        add(machineRoots_, expanded(name));
    for (const std::wstring& profile : profiles_)
        if (const std::string form = wideToUtf8(profile); isAscii(form))
            for (std::string_view below : kProfileRoots) asciiRoots_.insert(form + std::string(below));
    // A shell folder, and every folder that holds one.
    for (const std::wstring& shellFolder : shellFolders_) {
        std::string form = wideToUtf8(shellFolder);
        if (!isAscii(form)) continue;
        for (; form.size() > 2; form.resize(form.rfind('/'))) asciiRoots_.insert(form);
    }
}

bool SharedRoots::isSharedRoot(const std::string& folder) const {
    // As written: a folder an entry names is compared, not deleted, so no
    // short name needs to be read long.
    const std::optional<std::string> n = normalised(folderStreamsRead(folder));
    if (!n) return true;
    const std::string& p = *n;
    if (p.rfind("//", 0) == 0) return split(p.substr(2), false).size() <= 2;  // a server or a share itself
    if (p.size() <= 3) return true;
    // The folder below its drive: "/program files/tool".
    const std::string_view below = std::string_view(p).substr(2);
    auto equalsOrIn = [&](std::string_view root) {
        return below.substr(0, root.size()) == root && (below.size() == root.size() || below[root.size()] == '/');
    };
    if (equalsOrIn("/$recycle.bin") || equalsOrIn("/system volume information")) return true;
    for (std::string_view root : {"/windows", "/windows/system32", "/windows/syswow64", "/program files",
                                  "/program files/common files", "/program files (x86)",
                                  "/program files (x86)/common files", "/users", "/programdata"})
        if (below == root) return true;
    const std::wstring wide = utf8ToWide(p);
    for (const auto* machineFolders : {&systemFolders_, &machineRoots_})
        for (const std::wstring& machineFolder : *machineFolders)
            if (wide.size() == machineFolder.size() && equalsOrBelowNoCase(wide, machineFolder)) return true;
    // No profile or shell folder lies in the system's folders.
    if (equalsOrIn("/windows") || equalsOrIn("/program files") || equalsOrIn("/program files (x86)")) return false;
    if (!isAscii(p))
        return isUsersFolder(p, profiles_, false, [this]() -> const std::vector<std::wstring>& { return shellFolders_; });
    if (asciiRoots_.count(p)) return true;
    // A profile in a drive's Users, and its shared folders.
    if (below.substr(0, 7) != "/users/") return false;
    const size_t end = below.find('/', 7);
    const std::string_view inProfile = end == std::string_view::npos ? std::string_view() : below.substr(end);
    return std::find(std::begin(kProfileRoots), std::end(kProfileRoots), inProfile) != std::end(kProfileRoots);
}

bool SharedRoots::inSystemFolders(const std::string& folder) const {
    const std::optional<std::string> n = normalised(folderStreamsRead(folder));
    if (!n || n->rfind("//", 0) == 0 || n->size() <= 3) return false;
    const std::string drive = n->substr(0, 2);
    if (equalsOrBelow(*n, drive + "/windows") || equalsOrBelow(*n, drive + "/program files/common files") ||
        equalsOrBelow(*n, drive + "/program files (x86)/common files"))
        return true;
    const std::wstring wide = utf8ToWide(*n);
    return std::any_of(systemFolders_.begin(), systemFolders_.end(),
                       [&](const std::wstring& systemFolder) { return equalsOrBelowNoCase(wide, systemFolder); });
}

std::optional<std::wstring> normalisedPathForm(const std::string& path) {
    if (path.empty()) return std::nullopt;
    return normalisedFolder(utf8ToWide(path));
}

bool pathFormWithin(const std::wstring& p, const std::wstring& folder) { return equalsOrBelowNoCase(p, folder); }

std::string namedPath(const std::string& path) {
    const auto parts = pathParts(path);
    if (!parts) return {};
    std::string out = parts->prefix == "/" ? "\\" : parts->prefix;
    for (const auto& part : parts->parts) out += "\\" + part;
    return parts->parts.empty() && parts->prefix != "/" ? out + "\\" : out;
}

ShellFoldersRead::ShellFoldersRead() : outer_(tReadFolders) {
    if (!outer_) {
        folders_ = readWellKnownFolders();
        tReadFolders = &folders_;
    }
}

ShellFoldersRead::~ShellFoldersRead() {
    if (!outer_) tReadFolders = nullptr;
}
