/*
 * Path checks for the hosted machine's files. They tell whether a host path lies inside the
 * machine's drives folder, whether it is reached without links, and whether it is, or holds, a
 * path listed under faults/in-use in the machine configuration. Paths are compared component by
 * component.
 */
#include "platform/hosted/file_guard.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"

namespace platform::hosted {
namespace {

namespace fs = std::filesystem;

bool within(const fs::path& inner, const fs::path& outer) {
    // Inner is within outer when outer's components all begin inner, equal paths included;
    // "drives2" is not within "drives".
    auto [end, ignored] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    (void)ignored;
    return end == outer.end();
}

std::vector<fs::path> pathsInUse() {
    std::vector<fs::path> out;
    std::string list = machineConfig()->value("faults", "in-use");
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string item = list.substr(start, end - start);
        // Empty items are skipped and items hostPath cannot map are dropped: "a;;b" yields at most
        // two paths.
        if (auto host = item.empty() ? std::nullopt : hostPath(widen(item))) out.push_back(host->lexically_normal());
        start = end + 1;
    }
    return out;
}

}  // namespace

bool insideMachineDrives(const fs::path& host) {
    std::error_code ec;
    fs::path drives = fs::weakly_canonical(machineRoot() / "drives", ec);
    if (ec) return false;
    // The parent is resolved, not the item itself, so the item may be missing or a link.
    fs::path parent = fs::weakly_canonical(host.parent_path(), ec);
    if (ec) return false;
    // The drive folder itself (drives/C) is not an item of the machine.
    return within(parent, drives) && parent != drives;
}

bool reachedWithoutLinks(const fs::path& host) {
    const fs::path drives = machineRoot() / "drives";
    // This is computed lexically, without touching the file system.
    const fs::path rel = host.lexically_normal().lexically_relative(drives.lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return false;
    fs::path folder = drives / *rel.begin();  // the drive itself
    std::error_code ec;
    // Only the folders between the drive and the last component are checked: for
    // drives/C/a/b/f.txt, C/a and C/a/b. The last item itself may be a link or missing.
    for (auto it = std::next(rel.begin()); it != rel.end() && std::next(it) != rel.end(); ++it) {
        folder /= *it;
        const fs::file_status status = fs::symlink_status(folder, ec);
        if (ec || fs::is_symlink(status) || !fs::is_directory(status)) return false;
    }
    return true;
}

bool holdsPathInUse(const fs::path& host) {
    fs::path target = host.lexically_normal();
    for (const auto& inUse : pathsInUse())
        if (within(inUse, target)) return true;
    return false;
}

bool isPathInUse(const fs::path& host) {
    fs::path target = host.lexically_normal();
    for (const auto& inUse : pathsInUse())
        if (inUse == target) return true;
    return false;
}

}  // namespace platform::hosted
