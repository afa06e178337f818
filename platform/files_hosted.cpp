#include "platform/files.h"

#include <sys/stat.h>

#include "platform/hosted/file_entry.h"
#include "platform/hosted/machine.h"
#include "platform/types.h"

namespace platform {

std::uint32_t getFileAttributes(const std::wstring& path) {
    auto host = hosted::hostPath(path);
    if (!host) return kInvalidFileAttributes;
    struct stat link {};
    if (::lstat(host->c_str(), &link) != 0) return kInvalidFileAttributes;
    const std::uint32_t attrs = hosted::attributesOf(*host, link);
    // A trailing separator names a folder: a file with one does not exist.
    const bool trailingSeparator = path.size() > 3 && (path.back() == L'\\' || path.back() == L'/');
    if (trailingSeparator && !(attrs & kFileAttributeDirectory)) return kInvalidFileAttributes;
    return attrs;
}

}  // namespace platform
