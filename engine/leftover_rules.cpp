#include "engine/leftover_rules.h"

#include "engine/command_line.h"
#include "engine/install_location.h"
#include "engine/looked_at.h"
#include "engine/path_text.h"
#include "engine/running_candidates.h"
#include "engine/text_conversion.h"
#include "platform/directory.h"
#include "platform/types.h"

namespace {

// The presence of the file the entry's icon names; Absent when it names no program.
Presence iconPresence(const SoftwareInfo& info) {
    const std::string iconExe = exePathFromDisplayIcon(info.displayIcon);
    return iconExe.empty() ? Presence::Absent : presenceOf(iconExe);
}

// Whether a folder that is there can be listed: one that cannot be read is
// not known to hold nothing.
bool listable(const std::string& folder, bool* empty) {
    platform::DirectoryListing listing(utf8ToWide(folder));
    platform::FindData entry;
    *empty = !listing.next(&entry);
    return !*empty || listing.error() == platform::kErrorNoMoreFiles;
}

// Rule A: an entry with an uninstall command whose program file is gone, and
// with no program file left in its folder, nothing running and no icon file.
// A file or folder where the program does not look, or that cannot be read,
// is not known to be gone: the entry is then no leftover.
void judgeByUninstaller(SoftwareInfo& info, const std::vector<std::wstring>& runningNames, LeftoverEvidence& ev) {
    const std::string exe = extractExePath(info.uninstallString);
    if (exe.empty() || exe.find_first_of("\\/") == std::string::npos) return;
    ev.exeMissing = presenceOf(exe) == Presence::Absent;
    if (!ev.exeMissing) return;
    const Presence icon = iconPresence(info);
    if (icon == Presence::Unknown) return;
    ev.iconAlive = icon == Presence::Present || anyCandidateRunning(info, exe, runningNames);
    if (ev.iconAlive) return;
    const std::string exeFolder = parentFolder(exe);
    const std::string folder = info.installLocation.empty() ? exeFolder : info.installLocation;
    ev.unDirGone = exeFolder.empty() || !pathExists(exeFolder);
    const bool installGone = !info.installLocation.empty() && !pathExists(info.installLocation);
    ev.dirGone = ev.unDirGone || installGone;
    const Presence folderPresence = presenceOf(folder);
    bool empty = true;
    if (folderPresence == Presence::Unknown || (folderPresence == Presence::Present && !listable(folder, &empty)))
        return;
    if (folderPresence == Presence::Absent || !dirHasExe(utf8ToWide(folder))) info.isOrphaned = true;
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
    const Presence folder = presenceOf(info.installLocation);
    bool empty = true;
    if (folder == Presence::Unknown || (folder == Presence::Present && !listable(info.installLocation, &empty)))
        return;
    if (iconPresence(info) == Presence::Absent && empty) {
        info.isOrphaned = true;
        ev.dirGone = folder == Presence::Absent;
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
