#include "engine/detail_reader.h"

#include <algorithm>
#include <set>

#include "engine/entry_folders.h"
#include "engine/folder_size.h"
#include "engine/install_location.h"
#include "engine/leftover_rules.h"
#include "engine/path_text.h"
#include "engine/program_hints.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"
#include "engine/running_candidates.h"
#include "engine/scan_diag_log.h"
#include "engine/version_suffix.h"

namespace {

bool containsAny(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

// Windows parts, runtimes and updates that the list hides unless asked to.
bool looksLikeSystemComponent(const SoftwareInfo& info) {
    const std::string name = asciiLower(info.displayName);
    static const std::set<std::string> exactNames = {"addressbook", "directdrawex", "fontcore", "ie40",
                                                     "ie4data",     "ie5bakex",     "ie5data",  "iedata",
                                                     "mobileoptionpack", "mplayer2"};
    if (exactNames.count(name) || name.rfind("mstsc-", 0) == 0) return true;
    if (containsAny(name, {"update", "redistributable", "runtime", ".net"}) || name == "microsoft visual c++")
        return true;
    const std::string publisher = asciiLower(info.publisher);
    const std::string command = asciiLower(info.uninstallString);
    return containsAny(publisher, {"microsoft", "windows"}) &&
           containsAny(command, {"rundll32", "regsvr32", "msiexec", "system32", "syswow64", "sysnative",
                                 "%systemroot%"}) &&
           info.installLocation.empty() && info.displayIcon.empty();
}

// The values the leftover rules rest on, read through the entry's open key;
// installLocation is the folder Windows opens for what the key records
// (folderStreamsRead), else the uninstaller's folder.
void readFolderValues(SoftwareInfo& info, const RegistryKey& key) {
    info.displayVersion = readRegString(key, L"DisplayVersion");
    info.uninstallString = readRegString(key, L"UninstallString");
    info.recordedInstallLocation = readRegString(key, L"InstallLocation");
    info.installLocation = folderStreamsRead(info.recordedInstallLocation);
    if (info.installLocation.empty() && !info.uninstallString.empty()) {
        std::string uninstallerDir = installDirFromUninstallString(info.uninstallString);
        if (!uninstallerDir.empty()) info.installLocation = std::move(uninstallerDir);
    }
    info.publisher = readRegString(key, L"Publisher");
    info.displayIcon = readRegString(key, L"DisplayIcon");
    info.isWindowsInstaller = readRegDword(key, L"WindowsInstaller") == 1;
}

}  // namespace

void loadDetails(SoftwareInfo& info, const std::vector<std::wstring>& runningNames,
                 const EntryFolders* heldByOthers) {
    // Every value of the entry is read through one open key.
    const RegistryKey key(info.hive, info.regPath);
    readFolderValues(info, key);
    info.installLocation = resolveInstallLocation(info, &info.installLocationInferred, heldByOthers);
    info.installDate = readRegString(key, L"InstallDate");
    info.helpLink = readRegString(key, L"HelpLink");
    info.urlInfoAbout = readRegString(key, L"URLInfoAbout");

    info.size = ByteSize(static_cast<long double>(readRegDword(key, L"EstimatedSize")) * 1024.0L);
    if (info.size.value == 0 && !info.installLocation.empty())
        info.size = ByteSize(static_cast<long double>(folderSizeBounded(info.installLocation)));

    info.isSystemComponent = readRegDword(key, L"SystemComponent") == 1;
    const LeftoverEvidence evidence = applyLeftoverRules(info, runningNames);
    writeDiagLine(info, info.uninstallString, evidence.exeMissing, evidence.dirGone, evidence.iconAlive,
                  evidence.unDirGone, info.isOrphaned, info.size);

    if (!info.displayName.empty() && !info.isSystemComponent) info.isSystemComponent = looksLikeSystemComponent(info);
    appendVersion(info);
    applyRunningTest(info, runningNames);
}

bool isLeftoverNow(const SoftwareInfo& entry, const std::vector<std::wstring>& runningNames) {
    const RegistryKey key(entry.hive, entry.regPath);
    // Its key is gone: its program was uninstalled.
    if (entry.regPath.empty() || !key.isOpen()) return true;
    SoftwareInfo now(entry.orgPath, key);
    readFolderValues(now, key);
    // The folder the list settled on for this key, looked at afresh.
    now.installLocation = entry.installLocation;
    applyLeftoverRules(now, runningNames);
    return now.isOrphaned;
}

void dropInferredFoldersOfOthers(std::vector<SoftwareInfo>& list, const std::vector<std::wstring>& runningNames) {
    if (std::none_of(list.begin(), list.end(), [](const SoftwareInfo& info) { return info.installLocationInferred; }))
        return;
    // A guess is nobody's evidence, so two entries guessing the same folder
    // do not push each other out of it.
    const EntryFolders held = foldersHeldOnEvidence(list);
    for (SoftwareInfo& info : list) {
        if (!info.installLocationInferred || !isAnotherEntrysFolder(info.installLocation, held, info.orgPath)) continue;
        // Read afresh, as the scan made it: every value that rests on the folder follows.
        SoftwareInfo again(info.orgPath);
        loadDetails(again, runningNames, &held);
        info = std::move(again);
    }
}
