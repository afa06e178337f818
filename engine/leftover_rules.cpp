#include "engine/leftover_rules.h"

#include "engine/command_line.h"
#include "engine/install_location.h"
#include "engine/path_text.h"
#include "engine/running_candidates.h"
#include "engine/text_conversion.h"
#include "platform/directory.h"

namespace {

bool iconFileExists(const SoftwareInfo& info) {
    const std::string iconExe = exePathFromDisplayIcon(info.displayIcon);
    return !iconExe.empty() && pathExists(iconExe);
}

// Rule A: an entry with an uninstall command whose program file is gone, and
// with no program file left in its folder, nothing running and no icon file.
void judgeByUninstaller(SoftwareInfo& info, const std::vector<std::wstring>& runningNames, LeftoverEvidence& ev) {
    const std::string exe = extractExePath(info.uninstallString);
    if (exe.empty() || exe.find_first_of("\\/") == std::string::npos) return;
    ev.exeMissing = !pathExists(exe);
    if (!ev.exeMissing) return;
    ev.iconAlive = iconFileExists(info) || anyCandidateRunning(info, exe, runningNames);
    if (ev.iconAlive) return;
    const std::string exeFolder = parentFolder(exe);
    const std::string folder = info.installLocation.empty() ? exeFolder : info.installLocation;
    const bool hasExe = dirHasExe(utf8ToWide(folder));
    ev.unDirGone = exeFolder.empty() || !pathExists(exeFolder);
    const bool installGone = !info.installLocation.empty() && !pathExists(info.installLocation);
    ev.dirGone = ev.unDirGone || installGone;
    if (!hasExe) info.isOrphaned = true;
}

// Rule B: an entry without an uninstall command whose folder is gone or empty.
void judgeWithoutUninstaller(SoftwareInfo& info, const std::vector<std::wstring>& runningNames, LeftoverEvidence& ev) {
    if (anyCandidateRunning(info, {}, runningNames)) {
        ev.iconAlive = true;
        return;
    }
    if (info.installLocation.empty()) {
        info.isOrphaned = info.displayIcon.empty() && !info.displayVersion.empty();
        return;
    }
    const std::wstring folder = utf8ToWide(info.installLocation);
    const bool present = pathExists(folder);
    bool empty = true;
    if (present) {
        platform::DirectoryListing listing(folder);
        platform::FindData entry;
        empty = !listing.next(&entry);
    }
    if (!iconFileExists(info) && (!present || empty)) {
        info.isOrphaned = true;
        ev.dirGone = !present;
    }
}

}  // namespace

LeftoverEvidence applyLeftoverRules(SoftwareInfo& info, const std::vector<std::wstring>& runningNames) {
    LeftoverEvidence evidence;
    info.isOrphaned = false;
    if (info.isWindowsInstaller) return evidence;
    if (!info.uninstallString.empty()) {
        if (asciiLower(info.uninstallString).find("msiexec") == std::string::npos)
            judgeByUninstaller(info, runningNames, evidence);
    } else {
        judgeWithoutUninstaller(info, runningNames, evidence);
    }
    return evidence;
}
