#include "engine/leftover_deletion.h"

#include <QString>
#include <algorithm>
#include <set>

#include "engine/detail_reader.h"
#include "engine/diagnostic_logs.h"
#include "engine/looked_at.h"
#include "engine/other_programs.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"
#include "engine/running_processes.h"
#include "engine/text_conversion.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/types.h"

namespace {

// Whether the entry's key still records what the flow showed, or is gone: a
// key that records another uninstaller, icon or install folder now was
// registered again.
bool stillAsShown(const SoftwareInfo& entry) {
    if (entry.regPath.empty()) return true;
    const RegistryKey key(entry.hive, entry.regPath);
    if (!key.isOpen()) return true;
    // Read as the scan reads them: one pair of enclosing quotes dropped.
    return readRegString(key, L"UninstallString") == stripEnclosingQuotes(entry.uninstallString) &&
           readRegString(key, L"DisplayIcon") == stripEnclosingQuotes(entry.displayIcon) &&
           readRegString(key, L"InstallLocation") == entry.recordedInstallLocation;
}

void logRefusal(const QString& detail) { logDetectionEvent("R5", "protected_path_delete_blocked", detail); }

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

bool isReparsePoint(const std::wstring& path) {
    const std::uint32_t attrs = platform::getFileAttributes(path);
    return attrs != platform::kInvalidFileAttributes && (attrs & platform::kFileAttributeReparsePoint);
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

// Removes one path the plan holds, judged again where its links lead.
PathOutcome removeOne(const std::string& path, const OtherPrograms& others) {
    if (isProtectedPath(path)) {
        logRefusal(QString::fromUtf8("尝试删除受保护路径(原始)：") + QString::fromStdString(path));
        return PathOutcome::Refused;
    }
    const std::wstring wide = utf8ToWide(path);
    // A path that cannot be named to the file system cannot be removed.
    if (wide.empty()) return PathOutcome::Failed;
    std::uint32_t attrs = 0;
    const long status = platform::queryFileAttributes(wide, &attrs);
    if (status == platform::kErrorFileNotFound || status == platform::kErrorPathNotFound) return PathOutcome::Missing;
    if (status != platform::kErrorSuccess) return PathOutcome::Failed;

    // A junction to the Windows folder is the Windows folder.
    const std::wstring resolvedWide = canonical(wide);
    const std::string resolved = wideToUtf8(resolvedWide);
    if (isProtectedPath(resolved)) {
        logResolvedRefusal(path, resolved);
        return PathOutcome::Refused;
    }
    // Another program's folder, or one that holds it, wherever the path reaches it from.
    if (holdsAnothers(resolved, others)) {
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

// The removal step alone, with no plan made again: each path judged where its
// links lead and removed. Declared for deleteLeftovers' own tests only
// (tests/engine/removal_step.h); no flow may reach it.
namespace leftover_removal {
PathDeletionReport removeEach(const std::vector<std::string>& paths, const OtherPrograms& others) {
    PathDeletionReport report;
    report.paths = paths;
    for (const std::string& path : paths) report.outcomes.push_back(removeOne(path, others));
    return report;
}
}  // namespace leftover_removal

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

PathDeletionReport deleteLeftovers(const LeftoverPlan& shown, const std::vector<SoftwareInfo>& list) {
    const ShellFoldersRead shellFolders;
    const std::vector<std::wstring> runningNames =
        shown.basis == LeftoverBasis::Stale ? runningProcessNames() : std::vector<std::wstring>{};
    std::vector<SoftwareInfo> stillLeaving;
    for (const SoftwareInfo& entry : shown.leaving) {
        if (!stillAsShown(entry)) continue;
        if (shown.basis == LeftoverBasis::Stale && !isLeftoverNow(entry, runningNames)) continue;
        stillLeaving.push_back(entry);
    }
    // The machine read once, for the plan made again and for every path's own check.
    std::set<std::string> leavingKeys;
    for (const SoftwareInfo& entry : stillLeaving) leavingKeys.insert(entry.orgPath);
    const OtherPrograms others = otherPrograms(list, leavingKeys);
    const LeftoverPlan now = planLeftovers(stillLeaving, others, shown.basis);
    const std::set<std::string> allowed(now.paths.begin(), now.paths.end());

    PathDeletionReport report;
    std::set<std::string> done;
    for (const std::string& path : shown.paths) {
        report.paths.push_back(path);
        if (!done.insert(path).second) {
            report.outcomes.push_back(PathOutcome::Missing);  // listed twice: the first took it
        } else if (allowed.count(path) || isProtectedPath(path)) {
            // A protected path is refused by removeOne, with its own record.
            report.outcomes.push_back(removeOne(path, others));
        } else if (presenceOf(path) == Presence::Absent) {
            // Gone meanwhile (deleted by an earlier press): done.
            report.outcomes.push_back(PathOutcome::Missing);
        } else {
            logDetectionEvent("R5", "held_path_delete_blocked",
                              QString::fromUtf8("拒绝删除已不再判定为残留的路径：") + QString::fromStdString(path));
            report.outcomes.push_back(PathOutcome::Refused);
        }
    }
    return report;
}
