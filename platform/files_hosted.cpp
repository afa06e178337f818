#include "platform/files.h"

#include <sys/stat.h>

#include "platform/hosted/machine.h"
#include "platform/types.h"

namespace platform {

std::uint32_t getFileAttributes(const std::wstring& path) {
    auto host = hosted::hostPath(path);
    if (!host) return kInvalidFileAttributes;
    struct stat link {};
    if (::lstat(host->c_str(), &link) != 0) return kInvalidFileAttributes;
    std::uint32_t attrs = 0;
    if (S_ISLNK(link.st_mode)) {
        // A link stands for a junction or symbolic link: its own attributes
        // describe the target's kind, plus the reparse-point bit.
        struct stat target {};
        attrs |= kFileAttributeReparsePoint;
        if (::stat(host->c_str(), &target) == 0 && S_ISDIR(target.st_mode)) attrs |= kFileAttributeDirectory;
    } else if (S_ISDIR(link.st_mode)) {
        attrs |= kFileAttributeDirectory;
    } else {
        attrs |= kFileAttributeArchive;
    }
    if (!(link.st_mode & S_IWUSR) && !S_ISLNK(link.st_mode)) attrs |= kFileAttributeReadonly;
    // A trailing separator names a folder: a file with one does not exist.
    const bool trailingSeparator = path.size() > 3 && (path.back() == L'\\' || path.back() == L'/');
    if (trailingSeparator && !(attrs & kFileAttributeDirectory)) return kInvalidFileAttributes;
    return attrs;
}

}  // namespace platform
