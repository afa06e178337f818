#include "platform/paths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "platform/files.h"
#include "platform/hosted/file_guard.h"
#include "platform/hosted/machine.h"
#include "platform/types.h"

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr long kErrorSharingViolation = 32;
constexpr long kErrorAlreadyExists = 183;
constexpr long kErrorDirNotEmpty = 145;

// The host path of an item the caller may change: on a drive of the machine,
// reached without leaving it.
std::optional<fs::path> changeablePath(const std::wstring& path, long* error) {
    auto host = hosted::hostPath(path);
    if (!host) {
        *error = kErrorPathNotFound;
        return std::nullopt;
    }
    if (!hosted::insideMachineDrives(*host)) {
        *error = kErrorAccessDenied;
        return std::nullopt;
    }
    return host;
}

// The host path of an item the caller may remove: changeable, and reached
// from its drive without passing through a link.
std::optional<fs::path> removablePath(const std::wstring& path, long* error) {
    auto host = changeablePath(path, error);
    if (host && !hosted::reachedWithoutLinks(*host)) {
        *error = kErrorAccessDenied;
        return std::nullopt;
    }
    return host;
}

long errnoToWin32(int err) {
    switch (err) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EEXIST: return kErrorAlreadyExists;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    default: return kErrorAccessDenied;
    }
}

// Removes host and, for a real folder, everything below it; never follows a
// link. Items in use stay, with the folders that hold them.
long removeTree(const fs::path& host) {
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) return errnoToWin32(errno);
    if (hosted::isPathInUse(host)) return kErrorSharingViolation;
    long first = 0;
    if (S_ISDIR(st.st_mode)) {
        std::error_code ec;
        std::vector<fs::path> children;
        for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec))
            children.push_back(it->path());
        if (ec) return kErrorAccessDenied;
        for (const auto& child : children) {
            long r = removeTree(child);
            if (r && !first) first = r;
        }
        if (::rmdir(host.c_str()) != 0 && !first) first = errnoToWin32(errno);
    } else if (::unlink(host.c_str()) != 0) {
        first = errnoToWin32(errno);
    }
    return first;
}

}  // namespace

long queryFileAttributes(const std::wstring& path, std::uint32_t* attributes) {
    auto host = hosted::hostPath(path);
    if (!host) return kErrorPathNotFound;
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0) return errnoToWin32(errno);
    std::uint32_t attrs = getFileAttributes(path);
    if (attrs == kInvalidFileAttributes) return kErrorAccessDenied;
    if (attributes) *attributes = attrs;
    return kErrorSuccess;
}

long getLongPathName(const std::wstring& path, std::wstring* longPath) {
    // The hosted machine keeps no 8.3 short names: an existing path is already long.
    std::uint32_t attrs = 0;
    long r = queryFileAttributes(path, &attrs);
    if (r) return r;
    if (longPath) *longPath = path;
    return kErrorSuccess;
}

long weaklyCanonicalPath(const std::wstring& path, std::wstring* resolved) {
    auto host = hosted::hostPath(path);
    if (!host) return kErrorPathNotFound;
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(*host, ec);
    if (ec) return kErrorAccessDenied;
    const fs::path* drives = hosted::canonicalDrivesFolder();
    if (!drives) return kErrorAccessDenied;
    // The machine folder itself may sit behind a link (a temporary folder):
    // read the result relative to its canonical form.
    fs::path rel = canonical.lexically_relative(*drives);
    if (rel.empty() || *rel.begin() == "..") return kErrorPathNotFound;
    auto windows = hosted::windowsPath(hosted::drivesFolder() / rel);
    if (!windows) return kErrorPathNotFound;
    if (resolved) *resolved = *windows;
    return kErrorSuccess;
}

long removeLink(const std::wstring& path) {
    long error = 0;
    auto host = removablePath(path, &error);
    if (!host) return error;
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0) return errnoToWin32(errno);
    if (!S_ISLNK(st.st_mode)) return kErrorInvalidParameter;  // not a link: nothing of it may go
    if (hosted::isPathInUse(*host)) return kErrorSharingViolation;
    return ::unlink(host->c_str()) == 0 ? kErrorSuccess : errnoToWin32(errno);
}

long removePermanently(const std::wstring& path) {
    long error = 0;
    auto host = removablePath(path, &error);
    if (!host) return error;
    return removeTree(*host);
}

long deleteFile(const std::wstring& path) {
    long error = 0;
    auto host = changeablePath(path, &error);
    if (!host) return error;
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0) return errnoToWin32(errno);
    if (S_ISDIR(st.st_mode)) return kErrorAccessDenied;  // DeleteFileW never removes a folder
    if (hosted::isPathInUse(*host)) return kErrorSharingViolation;
    return ::unlink(host->c_str()) == 0 ? kErrorSuccess : errnoToWin32(errno);
}

long removeFolderAfterProcessEnds(const std::wstring& folder, std::uint32_t processId,
                                  const std::wstring& /*powerShell*/, const std::wstring& /*cmd*/) {
    long error = 0;
    auto host = changeablePath(folder, &error);
    if (!host) return error;
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0) return errnoToWin32(errno);
    if (!S_ISDIR(st.st_mode)) return kErrorDirectory;
    auto windows = hosted::windowsPath(*host);
    if (!windows || windows->size() <= 3) return kErrorAccessDenied;  // a drive itself
    // A fixed script; the process id and the folder are its positional
    // arguments. It puts the waiting part in the background and ends, so the
    // waiting shell is nobody's child. A process that has ended but was not
    // collected by its parent yet (state Z) counts as ended.
    static const char script[] =
        R"sh(( while [ -e "/proc/$1" ] && [ "$(sed -n 's/^.*) \(.\).*$/\1/p' "/proc/$1/stat" 2>/dev/null)" != Z ]; )sh"
        R"sh(do sleep 0.1; done; exec rm -rf -- "$2" ) &)sh";
    const std::string pid = std::to_string(processId);
    const std::string target = host->string();
    const char* argv[] = {"/bin/sh", "-c", script, "talvoran-deferred-removal", pid.c_str(), target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t shell = -1;
    int rc = ::posix_spawn(&shell, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return kErrorFileNotFound;
    int status = 0;
    while (::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
    }
    return kErrorSuccess;
}

long createDirectory(const std::wstring& path) {
    long error = 0;
    auto host = changeablePath(path, &error);
    if (!host) return error;
    return ::mkdir(host->c_str(), 0755) == 0 ? kErrorSuccess : errnoToWin32(errno);
}

long writeFileBytes(const std::wstring& path, const std::string& bytes) {
    long error = 0;
    auto host = changeablePath(path, &error);
    if (!host) return error;
    std::error_code ec;
    if (!fs::is_directory(host->parent_path(), ec)) return kErrorPathNotFound;
    std::ofstream out(*host, std::ios::binary | std::ios::trunc);
    if (!out) return kErrorAccessDenied;
    out << bytes;
    return out ? kErrorSuccess : kErrorAccessDenied;
}

long readFileBytes(const std::wstring& path, std::uint64_t maxBytes, std::string* bytes) {
    auto host = hosted::hostPath(path);
    if (!host) return kErrorPathNotFound;
    // Reads follow links like Windows does, but never to a file outside the machine.
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(*host, ec);
    if (ec || !hosted::windowsPath(resolved)) return kErrorFileNotFound;
    if (fs::is_directory(resolved, ec)) return kErrorAccessDenied;
    std::ifstream in(resolved, std::ios::binary);
    if (!in) return fs::exists(resolved, ec) ? kErrorAccessDenied : kErrorFileNotFound;
    bytes->clear();
    char buffer[65536];
    while (bytes->size() < maxBytes && in) {
        const std::uint64_t want = std::min<std::uint64_t>(sizeof buffer, maxBytes - bytes->size());
        in.read(buffer, static_cast<std::streamsize>(want));
        bytes->append(buffer, static_cast<size_t>(in.gcount()));
    }
    return kErrorSuccess;
}

long createSymbolicLink(const std::wstring& link, const std::wstring& target, bool /*directory*/) {
    long error = 0;
    auto host = changeablePath(link, &error);
    if (!host) return error;
    auto to = hosted::hostPath(target);
    if (!to) return kErrorPathNotFound;
    return ::symlink(to->c_str(), host->c_str()) == 0 ? kErrorSuccess : errnoToWin32(errno);
}

}  // namespace platform
