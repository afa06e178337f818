#include "engine/leftover_rules.h"

#include <optional>

#include "engine/command_line.h"
#include "engine/install_location.h"
#include "engine/looked_at.h"
#include "engine/path_text.h"
#include "engine/program_hints.h"
#include "engine/running_candidates.h"
#include "engine/text_conversion.h"
#include "platform/directory.h"
#include "platform/types.h"

namespace {

// The presence of the file the entry's icon names; Absent when it names no program.
Presence iconPresence(const SoftwareInfo& info) {
    const std::string iconExe = exePathFromDisplayIcon(info.displayIcon);
    return iconExe.empty() ? Presence::Absent : presenceOf(expandedPath(iconExe));
}

// What is known of a folder the entry depends on: whether it is there and
// whether it is empty (a folder that is not there is), or nothing when the
// program does not look there or cannot read it.
struct FolderState {
    bool present;
    bool empty;
};

std::optional<FolderState> folderState(const std::string& folder) {
    switch (presenceOf(folder)) {
        case Presence::Absent: return FolderState{false, true};
        case Presence::Unknown: return std::nullopt;
        case Presence::Present: break;
    }
    platform::DirectoryListing listing(utf8ToWide(folder));
    platform::FindData entry;
    if (listing.next(&entry)) return FolderState{true, false};
    if (listing.error() != platform::kErrorNoMoreFiles) return std::nullopt;
    return FolderState{true, true};
}

// Rule A: an entry with an uninstall command whose program file is gone, and
// with no program file left in its folder, nothing running and no icon file.
// A file or folder where the program does not look, or that cannot be read,
// is not known to be gone: the entry is then no leftover.
void judgeByUninstaller(SoftwareInfo& info, const std::vector<std::wstring>& runningNames, LeftoverEvidence& ev) {
    const std::string exe = expandedPath(extractExePath(info.uninstallString));
    if (exe.empty() || exe.find_first_of("\\/") == std::string::npos) return;
    ev.exeMissing = presenceOf(exe) == Presence::Absent;
    if (!ev.exeMissing) return;
    const Presence icon = iconPresence(info);
    if (icon == Presence::Unknown) return;
    ev.iconAlive = icon == Presence::Present || anyCandidateRunning(info, exe, runningNames);
    if (ev.iconAlive) return;
    const std::string exeFolder = parentFolder(exe);
    const std::string installLocation = expandedPath(info.installLocation);
    const std::string folder = installLocation.empty() ? exeFolder : installLocation;
    ev.unDirGone = exeFolder.empty() || !pathExists(exeFolder);
    const bool installGone = !installLocation.empty() && !pathExists(installLocation);
    ev.dirGone = ev.unDirGone || installGone;
    const auto state = folderState(folder);
    if (!state) return;
    if (!state->present || !dirHasExe(utf8ToWide(folder))) info.isOrphaned = true;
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
    const auto state = folderState(expandedPath(info.installLocation));
    if (!state) return;
    if (iconPresence(info) == Presence::Absent && state->empty) {
        info.isOrphaned = true;
        ev.dirGone = !state->present;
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
