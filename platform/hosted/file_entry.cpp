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
int drivesFolderFd() {
    struct Opened {
        std::uint64_t generation = 0;
        int fd = -1;
        ~Opened() {
            if (fd >= 0) ::close(fd);
        }
    };
    thread_local Opened opened;
    if (opened.generation != machineGeneration()) {
        if (opened.fd >= 0) ::close(opened.fd);
        opened.generation = machineGeneration();
        opened.fd = ::open(drivesFolder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return opened.fd;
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
    const int dir = drivesFolderFd();
    if (dir < 0) return Beneath::Unknown;
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, dir, rel.data(), &how, sizeof how);
    if (fd >= 0) {
        ::close(static_cast<int>(fd));
        return Beneath::NoLinks;
    }
    return errno == ENOENT || errno == ENOTDIR ? Beneath::Missing : Beneath::Unknown;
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
