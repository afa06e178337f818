/*
 * Adds a version suffix to a display name and strips it again. Both use takesSuffix, so
 * nameBeforeVersion strips only a suffix that appendVersion itself would have added.
 */
#include "engine/version_suffix.h"

namespace {

// Whether appendVersion adds the version to name.
bool takesSuffix(const std::string& name, const std::string& version) {
    if (version.empty() || name.empty() || name.find(version) != std::string::npos) return false;
    // Only the text before the first dot is compared: with version 1.2.3, a name that holds "1"
    // anywhere already counts as showing it.
    return name.find(version.substr(0, version.find('.'))) == std::string::npos;
}

}  // namespace

void appendVersion(SoftwareInfo& info) {
    if (takesSuffix(info.displayName, info.displayVersion)) info.displayName += " (" + info.displayVersion + ")";
}

std::string nameBeforeVersion(const SoftwareInfo& info) {
    const std::string suffix = " (" + info.displayVersion + ")";
    const std::string& name = info.displayName;
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return name;
    const std::string before = name.substr(0, name.size() - suffix.size());
    return takesSuffix(before, info.displayVersion) ? before : name;
}
