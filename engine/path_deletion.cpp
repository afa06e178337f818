#include "engine/path_deletion.h"

#include <QString>
#include <algorithm>

#include "engine/diagnostic_logs.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/text_conversion.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/types.h"

namespace {

void logRefusal(const QString& detail) {
    logDetectionEvent("R5", "protected_path_delete_blocked", detail);
}

void logResolvedRefusal(const std::string& path, const std::string& resolved) {
    logRefusal(QString::fromUtf8("尝试删除受保护路径(junction解析)：") + QString::fromStdString(path) + " -> " +
               QString::fromStdString(resolved));
}

void logHeldRefusal(const std::string& path, const std::string& resolved) {
    logDetectionEvent("R5", "held_path_delete_blocked",
                      QString::fromUtf8("拒绝删除其他已登记程序的目录：") + QString::fromStdString(path) + " -> " +
                          QString::fromStdString(resolved));
}

std::wstring canonical(const std::wstring& path) {
    std::wstring resolved;
    return platform::weaklyCanonicalPath(path, &resolved) == platform::kErrorSuccess ? resolved : std::wstring();
}

// Where a link itself lies: its folder with every link resolved, and its own
// name as Windows opens it (trailing dots and blanks dropped). Empty when the
// path names no entry of a folder ("C:\App\..", a drive).
std::wstring linkLocation(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    std::wstring name = lastComponent(path);
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
    const std::wstring folder = canonical(parentFolder(path));
    if (name.empty() || folder.empty()) return {};
    return joinPath(folder, name);
}

PathOutcome removedIf(long error) {
    return error == platform::kErrorSuccess ? PathOutcome::Removed : PathOutcome::Failed;
}

// Removes one path that is not protected as listed.
PathOutcome removeOne(const std::string& path, const OtherEntries& others) {
    const std::wstring wide = utf8ToWide(path);
    // A path that cannot be named to the file system cannot be removed.
    if (wide.empty()) return PathOutcome::Failed;
    std::uint32_t attrs = 0;
    long status = platform::queryFileAttributes(wide, &attrs);
    if (status == platform::kErrorFileNotFound || status == platform::kErrorPathNotFound) return PathOutcome::Missing;
    if (status != platform::kErrorSuccess) return PathOutcome::Failed;

    // Judge the path again where its links lead: a junction to the Windows
    // folder is the Windows folder.
    const std::wstring resolvedWide = canonical(wide);
    const std::string resolved = wideToUtf8(resolvedWide);
    if (isProtectedPath(resolved)) {
        logResolvedRefusal(path, resolved);
        return PathOutcome::Refused;
    }
    // Another program's folder, or one that holds it, wherever the path reaches it from.
    if (holdsAnothers(path, others) || holdsAnothers(resolved, others)) {
        logHeldRefusal(path, resolved);
        return PathOutcome::Refused;
    }
    // From here on only the checked place is acted on, never the text as
    // listed: a link swapped into one of its folders meanwhile leads nowhere.
    if (isReparsePoint(wide)) {
        const std::wstring link = linkLocation(wide);
        const std::string linkText = wideToUtf8(link);
        if (isProtectedPath(linkText)) {
            logResolvedRefusal(path, linkText);
            return PathOutcome::Refused;
        }
        if (!isReparsePoint(link)) return PathOutcome::Failed;
        return removedIf(platform::removeLink(link));
    }
    // What the Recycle Bin refuses stays: a file in use is a running program's.
    return platform::recyclePath(resolvedWide) == 0 ? PathOutcome::Recycled : PathOutcome::Failed;
}

}  // namespace

bool isReparsePoint(const std::wstring& path) {
    std::uint32_t attrs = platform::getFileAttributes(path);
    return attrs != platform::kInvalidFileAttributes && (attrs & platform::kFileAttributeReparsePoint);
}

bool PathDeletionReport::allDone() const {
    return count(PathOutcome::Refused) == 0 && count(PathOutcome::Failed) == 0;
}

int PathDeletionReport::count(PathOutcome outcome) const {
    return static_cast<int>(std::count(outcomes.begin(), outcomes.end(), outcome));
}

std::vector<std::string> PathDeletionReport::pathsWith(PathOutcome outcome) const {
    std::vector<std::string> found;
    for (size_t i = 0; i < outcomes.size() && i < paths.size(); ++i)
        if (outcomes[i] == outcome) found.push_back(paths[i]);
    return found;
}

int PathDeletionReport::deleted() const { return count(PathOutcome::Recycled) + count(PathOutcome::Removed); }

PathDeletionReport deletePaths(const std::vector<std::string>& paths, const OtherEntries& others) {
    PathDeletionReport report;
    report.paths = paths;
    for (const auto& path : paths) {
        if (isProtectedPath(path)) {
            logRefusal(QString::fromUtf8("尝试删除受保护路径(原始)：") + QString::fromStdString(path));
            report.outcomes.push_back(PathOutcome::Refused);
            continue;
        }
        report.outcomes.push_back(removeOne(path, others));
    }
    return report;
}
