#include "engine/leftover_deletion.h"

#include <QString>
#include <algorithm>
#include <set>

#include "engine/diagnostic_logs.h"
#include "engine/entry_folders.h"
#include "engine/leftover_paths.h"
#include "engine/looked_at.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"

namespace {

// Whether the entry's key still records what the flow showed, or is gone: a
// key that records another uninstaller or icon now was registered again.
bool stillAsShown(const SoftwareInfo& entry) {
    if (entry.regPath.empty()) return true;
    const RegistryKey key(entry.hive, entry.regPath);
    if (!key.isOpen()) return true;
    // Read as the scan reads them: one pair of enclosing quotes dropped.
    return readRegString(key, L"UninstallString") == stripEnclosingQuotes(entry.uninstallString) &&
           readRegString(key, L"DisplayIcon") == stripEnclosingQuotes(entry.displayIcon);
}

}  // namespace

PathDeletionReport deleteLeftovers(const std::vector<SoftwareInfo>& leaving, const std::vector<std::string>& shownPaths,
                                   const std::vector<SoftwareInfo>& list) {
    std::vector<SoftwareInfo> stillLeaving;
    std::set<std::string> leavingKeys;
    for (const SoftwareInfo& entry : leaving) {
        if (!stillAsShown(entry)) continue;
        stillLeaving.push_back(entry);
        leavingKeys.insert(entry.orgPath);
    }
    const OtherEntries others = otherEntries(list, leavingKeys);
    std::set<std::string> allowed;
    for (const SoftwareInfo& entry : stillLeaving)
        for (std::string& path : residualCandidates(entry, true, others)) allowed.insert(std::move(path));

    std::vector<std::string> toDelete;
    for (const std::string& path : shownPaths)
        if (allowed.count(path) || isProtectedPath(path)) toDelete.push_back(path);
    // Protected paths are refused by the deletion itself, with their own record.
    const PathDeletionReport done = deletePaths(toDelete, others);
    PathDeletionReport report;
    report.paths = shownPaths;
    size_t next = 0;
    for (const std::string& path : shownPaths) {
        if (allowed.count(path) || isProtectedPath(path)) {
            report.outcomes.push_back(done.outcomes[next++]);
            continue;
        }
        // Gone meanwhile (deleted by an earlier press, or twice listed): done.
        if (presenceOf(path) == Presence::Absent) {
            report.outcomes.push_back(PathOutcome::Missing);
            continue;
        }
        logDetectionEvent("R5", "held_path_delete_blocked",
                          QString::fromUtf8("拒绝删除已不再判定为残留的路径：") + QString::fromStdString(path));
        report.outcomes.push_back(PathOutcome::Refused);
    }
    return report;
}
