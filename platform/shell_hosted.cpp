#include "platform/shell.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/child_processes.h"
#include "platform/hosted/command_args.h"
#include "platform/hosted/file_guard.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"
#include "platform/types.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using hosted::equalsNoCase;

constexpr long kErrorNoAssociation = 1155;  // ERROR_NO_ASSOCIATION
constexpr long kEFail = static_cast<std::int32_t>(0x80004005u);  // E_FAIL
constexpr long kSharingViolation = 32;      // ERROR_SHARING_VIOLATION

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// A program named without a drive is looked for where Windows' Path looks:
// System32, then the Windows folder.
std::optional<fs::path> findProgram(const std::wstring& file) {
    if (file.size() >= 2 && file[1] == L':') return hosted::hostPath(file);
    if (file.find_first_of(L"\\/:") != std::wstring::npos) return std::nullopt;
    for (const wchar_t* dir : {L"C:\\Windows\\System32\\", L"C:\\Windows\\"}) {
        auto host = hosted::hostPath(dir + file);
        if (host && isFile(*host)) return host;
    }
    return std::nullopt;
}

// Asks the machine's consent policy, as the elevation prompt asks the user,
// and notes the question in elevation.log.
bool elevationGranted(const std::wstring& file, const std::wstring& parameters) {
    bool granted = hosted::machineConfig()->value("elevation", "consent", "grant") != "refuse";
    std::ofstream log(hosted::machineRoot() / "elevation.log", std::ios::app | std::ios::binary);
    log << (granted ? "granted" : "refused") << '\t' << hosted::narrow(file) << '\t' << hosted::narrow(parameters)
        << '\n';
    return granted;
}

// A program whose manifest asks for administrator rights (requireAdministrator
// in the <program>.manifest beside it, the hosted stand-in for an embedded
// manifest) is started elevated by every verb, so "open" asks for consent too.
bool requiresAdministrator(const fs::path& program) {
    std::ifstream manifest(program.string() + ".manifest", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());
    return text.find("requireAdministrator") != std::string::npos;
}

// The user's folders that machine.ini may move out of the profile, as a user
// (or OneDrive) moves them on Windows: [shell-folders], named as the values
// of Explorer's User Shell Folders key name them.
std::wstring movedShellFolder(const char* name, std::wstring standard) {
    const std::string moved = hosted::machineConfig()->value("shell-folders", name);
    return moved.empty() ? standard : hosted::widen(moved);
}

const char* movableFolderName(int csidl) {
    switch (csidl) {
    case kCsidlDesktopDirectory: return "Desktop";
    case kCsidlPersonal: return "Personal";
    case kCsidlMyMusic: return "My Music";
    case kCsidlMyPictures: return "My Pictures";
    case kCsidlMyVideo: return "My Video";
    case kCsidlFavorites: return "Favorites";
    default: return nullptr;
    }
}

std::string driveLetter(const std::wstring& path) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
}

// Bytes an item takes: its files' sizes, a link counting as nothing.
std::uintmax_t itemSize(const fs::path& item) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(item, ec);
    if (fs::is_regular_file(status)) return fs::file_size(item, ec);
    std::uintmax_t total = 0;
    if (!fs::is_directory(status)) return total;
    for (auto it = fs::recursive_directory_iterator(item, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) total += it->file_size(ec);
    return total;
}

// Whether the drive's Recycle Bin takes the item, as [recycle-bin] says:
// "off" takes nothing, "max=<bytes>" nothing larger; absent, everything.
bool recycleBinTakes(const std::string& drive, const fs::path& item) {
    const std::string setting = hosted::machineConfig()->value("recycle-bin", drive);
    if (equalsNoCase(hosted::widen(setting), L"off")) return false;
    if (setting.rfind("max=", 0) != 0) return true;
    std::uintmax_t limit = 0;
    try {
        limit = std::stoull(setting.substr(4));
    } catch (const std::exception&) {
        return false;  // an unreadable limit takes nothing rather than everything
    }
    return itemSize(item) <= limit;
}

}  // namespace

long shellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                  const std::wstring& directory, int /*show*/, ProcessHandle* process) {
    if (process) *process = 0;
    const bool runas = equalsNoCase(verb, L"runas");
    if (!runas && !verb.empty() && !equalsNoCase(verb, L"open")) return kErrorNoAssociation;
    auto program = findProgram(file);
    if (!program || !isFile(*program)) return kErrorFileNotFound;
    // A program reached through a link that leaves the machine is not the machine's.
    std::error_code ec;
    fs::path real = fs::canonical(*program, ec);
    if (ec || !hosted::windowsPath(real)) return kErrorAccessDenied;
    if (::access(real.c_str(), X_OK) != 0) return kErrorNoAssociation;
    fs::path workDir;
    if (!directory.empty()) {
        auto dir = hosted::hostPath(directory);
        if (!dir || !fs::is_directory(*dir, ec)) return kErrorDirectory;
        workDir = *dir;
    }
    bool elevated = hosted::processElevated();
    if ((runas || requiresAdministrator(real)) && !elevated) {
        if (!elevationGranted(file, parameters)) return kErrorCancelled;
        elevated = true;
    }
    std::vector<std::string> args;
    for (const auto& arg : hosted::splitWindowsArguments(parameters)) args.push_back(hosted::narrow(arg));
    long error = 0;
    ProcessHandle handle = hosted::startChild(real, args, workDir, elevated, &error, hosted::narrow(parameters));
    if (!handle) return error;
    if (process)
        *process = handle;
    else
        hosted::closeChild(handle);
    return kErrorSuccess;
}

long getFolderPath(int csidl, std::wstring* path) {
    const std::wstring profile = L"C:\\Users\\" + hosted::widen(hosted::userName());
    const std::wstring roaming = profile + L"\\AppData\\Roaming";
    const std::wstring startMenu = roaming + L"\\Microsoft\\Windows\\Start Menu";
    const std::wstring commonStartMenu = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu";
    const std::wstring roamingWindows = roaming + L"\\Microsoft\\Windows";
    std::wstring folder;
    switch (csidl) {
    case kCsidlPrograms: folder = startMenu + L"\\Programs"; break;
    case kCsidlFavorites: folder = profile + L"\\Favorites"; break;
    case kCsidlStartup: folder = startMenu + L"\\Programs\\Startup"; break;
    case kCsidlRecent: folder = roamingWindows + L"\\Recent"; break;
    case kCsidlSendTo: folder = roamingWindows + L"\\SendTo"; break;
    case kCsidlTemplates: folder = roamingWindows + L"\\Templates"; break;
    case kCsidlCommonStartup: folder = commonStartMenu + L"\\Programs\\StartUp"; break;
    case kCsidlCommonTemplates: folder = L"C:\\ProgramData\\Microsoft\\Windows\\Templates"; break;
    case kCsidlPersonal: folder = profile + L"\\Documents"; break;
    case kCsidlStartMenu: folder = startMenu; break;
    case kCsidlMyMusic: folder = profile + L"\\Music"; break;
    case kCsidlMyVideo: folder = profile + L"\\Videos"; break;
    case kCsidlDesktopDirectory: folder = profile + L"\\Desktop"; break;
    case kCsidlCommonStartMenu: folder = commonStartMenu; break;
    case kCsidlCommonPrograms: folder = commonStartMenu + L"\\Programs"; break;
    case kCsidlCommonDesktopDirectory: folder = L"C:\\Users\\Public\\Desktop"; break;
    case kCsidlAppData: folder = roaming; break;
    case kCsidlLocalAppData: folder = profile + L"\\AppData\\Local"; break;
    case kCsidlCommonAppData: folder = L"C:\\ProgramData"; break;
    case kCsidlWindows: folder = L"C:\\Windows"; break;
    case kCsidlSystem: folder = L"C:\\Windows\\system32"; break;
    case kCsidlProgramFiles: folder = L"C:\\Program Files"; break;
    case kCsidlMyPictures: folder = profile + L"\\Pictures"; break;
    case kCsidlProfile: folder = profile; break;
    case kCsidlProgramFilesX86: folder = L"C:\\Program Files (x86)"; break;
    case kCsidlCommonDocuments: folder = L"C:\\Users\\Public\\Documents"; break;
    case kCsidlCommonMusic: folder = L"C:\\Users\\Public\\Music"; break;
    case kCsidlCommonPictures: folder = L"C:\\Users\\Public\\Pictures"; break;
    case kCsidlCommonVideo: folder = L"C:\\Users\\Public\\Videos"; break;
    default: return kEFail;
    }
    if (const char* name = movableFolderName(csidl)) folder = movedShellFolder(name, folder);
    if (path) *path = folder;
    return 0;
}

long getKnownFolderPath(KnownFolder id, std::wstring* path) {
    const std::wstring profile = L"C:\\Users\\" + hosted::widen(hosted::userName());
    std::wstring folder;
    switch (id) {
    case KnownFolder::Downloads: folder = movedShellFolder("Downloads", profile + L"\\Downloads"); break;
    case KnownFolder::LocalAppDataLow: folder = profile + L"\\AppData\\LocalLow"; break;
    case KnownFolder::PublicDownloads: folder = L"C:\\Users\\Public\\Downloads"; break;
    case KnownFolder::Links: folder = profile + L"\\Links"; break;
    case KnownFolder::UserProgramFiles: folder = profile + L"\\AppData\\Local\\Programs"; break;
    default: return kEFail;
    }
    if (path) *path = folder;
    return 0;
}

long recyclePath(const std::wstring& path) {
    auto host = hosted::hostPath(path);
    std::error_code ec;
    if (!host || !fs::exists(fs::symlink_status(*host, ec))) return kErrorFileNotFound;
    if (!hosted::insideMachineDrives(*host) || !hosted::reachedWithoutLinks(*host)) return kErrorAccessDenied;
    // A folder holding a file in use stays whole: nothing in it moves.
    if (hosted::holdsPathInUse(*host)) return kSharingViolation;
    const fs::path bin = *hosted::hostPath(path.substr(0, 2) + L"\\$Recycle.Bin");
    if (host->lexically_normal().string().rfind(bin.lexically_normal().string(), 0) == 0) return kErrorAccessDenied;
    if (!recycleBinTakes(driveLetter(path), *host)) return kErrorCancelled;
    // The item moves, as it is, into its own numbered folder of the drive's
    // Recycle Bin; a bin that cannot hold it (its place taken by a file)
    // leaves it where it is.
    for (int n = 1;; ++n) {
        const fs::path slot = bin / std::to_string(n);
        if (fs::exists(fs::symlink_status(slot, ec))) continue;
        fs::create_directories(slot, ec);
        if (ec) return kErrorCancelled;
        fs::rename(*host, slot / host->filename(), ec);
        if (!ec) return kErrorSuccess;
        fs::remove(slot, ec);
        return kErrorCancelled;
    }
}

}  // namespace platform
