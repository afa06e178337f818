#include "workflows/leftover_search.h"

#include <QString>

#include "engine/leftover_paths.h"

std::vector<std::string> findLeftovers(const SoftwareInfo& entry, bool force, const std::vector<SoftwareInfo>& list) {
    return residualCandidates(entry, force, otherEntries(list, {entry.orgPath}));
}

QString pathLines(const std::vector<std::string>& paths) {
    QString lines;
    for (const std::string& path : paths) lines += QString::fromStdString(path) + "\n";
    return lines;
}
