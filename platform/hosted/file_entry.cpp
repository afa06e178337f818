#include "platform/hosted/file_entry.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/hosted/machine.h"
#include "platform/types.h"

namespace platform::hosted {

std::uint32_t attributesOf(const std::filesystem::path& host, const struct stat& own) {
    std::uint32_t attrs = 0;
    if (S_ISLNK(own.st_mode)) {
        // A link stands for a junction or symbolic link: its own attributes
        // describe the target's kind, plus the reparse-point bit.
        struct stat target {};
        attrs |= kFileAttributeReparsePoint;
        if (::stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) attrs |= kFileAttributeDirectory;
    } else if (S_ISDIR(own.st_mode)) {
        attrs |= kFileAttributeDirectory;
    } else {
        attrs |= kFileAttributeArchive;
    }
    if (!(own.st_mode & S_IWUSR) && !S_ISLNK(own.st_mode)) attrs |= kFileAttributeReadonly;
    return attrs;
}

namespace {

// The drives folder opened once per machine and thread (O_PATH), or -1.
struct OpenedDrives {
    std::uint64_t generation = 0;
    int fd = -1;
    ~OpenedDrives() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};
thread_local OpenedDrives t_drives;

int drivesFolderFd() {
    if (t_drives.generation != machineGeneration() || t_drives.fd < 0) {
        t_drives.close();
        t_drives.generation = machineGeneration();
        t_drives.fd = ::open(drivesFolder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return t_drives.fd;
}

// Whether the folder held open is no longer the one at the drives folder's
// path (it was removed, or moved away, and made again); such a handle is
// closed, so that the next drivesFolderFd opens the folder that is there now.
bool dropReplacedDrivesFolder() {
    struct stat held {}, current {};
    if (t_drives.fd < 0 || ::fstat(t_drives.fd, &held) != 0) return false;
    if (::stat(drivesFolder().c_str(), &current) != 0) return false;  // no folder there: nothing newer to open
    if (held.st_dev == current.st_dev && held.st_ino == current.st_ino) return false;
    t_drives.close();
    return true;
}

enum class Beneath { NoLinks, Missing, Unknown };

// Whether host, a path below the drives folder as hostPath writes it, is
// reached from there without a link: one openat2 that refuses every link,
// where resolving the path by hand takes a call per component.
Beneath linksOnTheWay(const std::filesystem::path& host) {
    const std::string& drives = drivesFolder().native();
    const std::string& path = host.native();
    if (path.size() <= drives.size() + 1 || path.compare(0, drives.size(), drives) != 0 || path[drives.size()] != '/')
        return Beneath::Unknown;
    // Only a plain relative path (no empty, "." or ".." component) reads the
    // same lexically as resolved.
    const std::string_view rel = std::string_view(path).substr(drives.size() + 1);
    for (size_t start = 0; start <= rel.size();) {
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        const std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return Beneath::Unknown;
        start = end + 1;
    }
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0;; ++attempt) {
        const int dir = drivesFolderFd();
        if (dir < 0) return Beneath::Unknown;
        const long fd = ::syscall(SYS_openat2, dir, rel.data(), &how, sizeof how);
        if (fd >= 0) {
            ::close(static_cast<int>(fd));
            return Beneath::NoLinks;
        }
        if (errno != ENOENT && errno != ENOTDIR) return Beneath::Unknown;
        // Missing below the folder this thread holds, which may be one that
        // was replaced since: then ask the folder that is there now.
        if (attempt > 0 || !dropReplacedDrivesFolder()) return Beneath::Missing;
    }
}

}  // namespace

std::optional<std::filesystem::path> resolvedOnMachine(const std::filesystem::path& host) {
    const std::filesystem::path* drives = canonicalDrivesFolder();
    if (!drives) return std::nullopt;
    // Without links on the way the real place is the path itself, read
    // against the drives folder's canonical form; a link (or an old kernel)
    // takes the long way.
    switch (linksOnTheWay(host)) {
    case Beneath::NoLinks: return *drives / std::string_view(host.native()).substr(drivesFolder().native().size() + 1);
    case Beneath::Missing: return std::nullopt;
    case Beneath::Unknown: break;
    }
    std::error_code ec;
    auto real = std::filesystem::canonical(host, ec);
    if (ec) return std::nullopt;
    auto rel = real.lexically_relative(*drives);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return real;
}

}  // namespace platform::hosted
