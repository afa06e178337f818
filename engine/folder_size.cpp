/*
 * Sums the file sizes below a folder using a stack of open directory listings, and stops at
 * whichever of the file, entry and time limits comes first. The two wrappers only supply the
 * default limits and a skip list. Network paths, drive-letter paths off fixed drives and missing
 * paths are refused before anything is opened. Every 64th entry lets the GUI thread repaint and
 * checks the clock.
 */
#include "engine/folder_size.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <set>
#include <vector>

#include "engine/path_text.h"
#include "engine/text_conversion.h"
#include "platform/directory.h"
#include "platform/types.h"

namespace {

// The clock is read and events pumped only this often, so the time limit can be overrun by up to
// 63 entries.
constexpr std::uint64_t kEntriesBetweenChecks = 64;

// A long walk on the GUI thread keeps the window painting.
void keepWindowAlive() {
    QCoreApplication* app = QCoreApplication::instance();
    // Events are pumped only on the application's own thread, and user input is held back so it
    // cannot act while the walk runs.
    if (app && QThread::currentThread() == app->thread()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

std::uint64_t folderSizeBounded(const std::string& folder) { return folderSizeWithin(folder, FolderWalkLimits{}); }

std::uint64_t folderSizeWithout(const std::string& folder, const std::vector<std::string>& skipped) {
    return folderSizeWithin(folder, FolderWalkLimits{}, skipped);
}

std::uint64_t folderSizeWithin(const std::string& folder, const FolderWalkLimits& limits,
                               const std::vector<std::string>& skipped) {
    if (folder.empty()) return 0;
    const std::wstring root = utf8ToWide(folder);
    if (root.empty()) return 0;
    if (isNetworkPath(root)) return 0;
    // The length check keeps root[1] in range; paths without a drive letter, other than network
    // ones, go on to the existence check.
    if (root.size() >= 3 && root[1] == L':' && !onFixedDrive(root)) return 0;
    if (!pathExists(root)) return 0;
    std::set<std::wstring> skippedKeys;
    for (const std::string& path : skipped) skippedKeys.insert(comparableFolder(utf8ToWide(path)));

    const auto start = std::chrono::steady_clock::now();
    std::uint64_t total = 0, files = 0, entries = 0;
    // Depth-first, each folder's entries in listing order, a subfolder walked
    // as soon as it is met.
    std::vector<std::pair<std::wstring, std::unique_ptr<platform::DirectoryListing>>> open;
    open.emplace_back(root, std::make_unique<platform::DirectoryListing>(root));
    // An unreadable root gives 0 rather than a partial sum.
    if (open.back().second->error() != platform::kErrorSuccess) return 0;
    while (!open.empty()) {
        platform::FindData entry;
        if (!open.back().second->next(&entry)) {
            // Any failure other than running out of entries ends the whole walk, keeping the bytes
            // counted so far.
            if (open.back().second->error() != platform::kErrorNoMoreFiles) break;
            open.pop_back();
            continue;
        }
        const bool isDir = entry.attributes & platform::kFileAttributeDirectory;
        const bool isReparsePoint = entry.attributes & platform::kFileAttributeReparsePoint;
        // Links are never followed; a file that is a reparse point of another
        // kind (a cloud placeholder) is a file with its own size.
        const bool isLink = isReparsePoint && (entry.reparseTag == platform::kIoReparseTagSymlink ||
                                               entry.reparseTag == platform::kIoReparseTagMountPoint);
        ++entries;
        if (!isDir && !isLink) {
            total += entry.fileSize;
            // With the default limit, the 60,000th file's bytes are added and then the walk ends.
            if (++files >= limits.files) break;
        }
        if (entries % kEntriesBetweenChecks == 0) {
            keepWindowAlive();
            if (std::chrono::steady_clock::now() - start >= limits.time) break;
        }
        if (entries >= limits.entries) break;
        // A junction or mount point is neither entered nor counted as a file.
        if (isDir && !isReparsePoint) {
            std::wstring path = joinPath(open.back().first, entry.fileName);
            // A skipped folder is never opened, so none of its bytes count.
            if (!skippedKeys.empty() && skippedKeys.count(comparableFolder(path))) continue;
            auto listing = std::make_unique<platform::DirectoryListing>(path);
            const long error = listing->error();
            if (error == platform::kErrorAccessDenied) continue;
            if (error != platform::kErrorSuccess) break;
            open.emplace_back(std::move(path), std::move(listing));
        }
    }
    return total;
}
