#include "platform/hosted/file_entry.h"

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

std::optional<std::filesystem::path> resolvedOnMachine(const std::filesystem::path& host) {
    const std::filesystem::path* drives = canonicalDrivesFolder();
    if (!drives) return std::nullopt;
    std::error_code ec;
    auto real = std::filesystem::canonical(host, ec);
    if (ec) return std::nullopt;
    auto rel = real.lexically_relative(*drives);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return real;
}

}  // namespace platform::hosted
