#include "engine/leftover_plan.h"

#include <algorithm>
#include <set>

#include "engine/leftover_paths.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"
#include "engine/text_conversion.h"

namespace {

bool holdsProgramFolder(const std::string& path) { return isFolder(utf8ToWide(path)) && holdsProgram(path); }

}  // namespace

LeftoverPlan planLeftovers(const std::vector<SoftwareInfo>& leaving, const std::vector<SoftwareInfo>& list,
                           LeftoverBasis basis, const std::function<bool(size_t)>& progress) {
    std::set<std::string> leavingKeys;
    for (const SoftwareInfo& entry : leaving) leavingKeys.insert(entry.orgPath);
    return planLeftovers(leaving, otherPrograms(list, leavingKeys), basis, progress);
}

LeftoverPlan planLeftovers(const std::vector<SoftwareInfo>& leaving, const OtherPrograms& others, LeftoverBasis basis,
                           const std::function<bool(size_t)>& progress) {
    const ShellFoldersRead shellFolders;
    LeftoverPlan plan;
    plan.basis = basis;
    std::set<std::string> listed;
    for (SoftwareInfo entry : leaving) {
        // A list loaded from the cache does not hold what the key recorded:
        // as shown, it is what the key records now.
        if (entry.recordedInstallLocation.empty() && !entry.regPath.empty())
            entry.recordedInstallLocation = readRegString(entry.hive, entry.regPath, "InstallLocation");
        std::vector<std::string> found = residualCandidates(entry, true, others);
        // A program still inside one of its folders may still be installed
        // there: then nothing of an entry judged stale is a leftover.
        if (basis == LeftoverBasis::Stale && std::any_of(found.begin(), found.end(), holdsProgramFolder))
            found.clear();
        std::vector<std::string> own;
        for (std::string& path : found)
            if (listed.insert(path).second) {
                plan.paths.push_back(path);
                own.push_back(std::move(path));
            }
        plan.pathsOf.push_back(std::move(own));
        plan.leaving.push_back(std::move(entry));
        if (progress && !progress(plan.leaving.size())) break;
    }
    return plan;
}
