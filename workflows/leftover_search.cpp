#include "workflows/leftover_search.h"

#include <QString>

#include "engine/leftover_paths.h"

std::vector<std::string> findLeftovers(const SoftwareInfo& entry, bool force, const std::vector<SoftwareInfo>& list) {
    // A folder named after a publisher that other entries share holds their data too.
    std::vector<std::string> otherPublishers;
    for (const SoftwareInfo& other : list)
        if (other.orgPath != entry.orgPath) otherPublishers.push_back(other.publisher);
    return residualCandidates(entry, force, otherPublishers);
}

QString pathLines(const std::vector<std::string>& paths) {
    QString lines;
    for (const std::string& path : paths) lines += QString::fromStdString(path) + "\n";
    return lines;
}
