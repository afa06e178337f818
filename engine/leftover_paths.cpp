#include "engine/leftover_paths.h"

#include <algorithm>

#include <QString>

#include "engine/command_line.h"
#include "engine/install_location.h"
#include "engine/name_comparison.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"
#include "engine/registry_scan.h"
#include "engine/text_conversion.h"
#include "engine/version_suffix.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/types.h"

namespace {

// Where a name N is looked for, in this order: each shell folder with the
// texts put before and after N.
struct CandidateForm {
    int csidl;
    const char* before;
    const char* after;
};

const CandidateForm kForms[] = {
    {platform::kCsidlLocalAppData, "\\", ""},
    {platform::kCsidlLocalAppData, "\\Programs\\", ""},
    {platform::kCsidlAppData, "\\", ""},
    {platform::kCsidlCommonAppData, "\\", ""},
    {platform::kCsidlCommonStartMenu, "\\", ""},
    {platform::kCsidlStartMenu, "\\Programs\\", ""},
    {platform::kCsidlDesktopDirectory, "\\", ".lnk"},
    {platform::kCsidlCommonDesktopDirectory, "\\", ".lnk"},
};

// A name that is a folder's own name. A name with a separator would name a
// folder below another name; one made only of dots and spaces would name the
// shell folder itself or its parent, since Windows drops trailing dots and
// spaces from a path's last component.
bool isFolderName(const std::string& name) {
    if (name.empty() || name.find_first_of("\\/") != std::string::npos) return false;
    return name.find_first_not_of(". ") != std::string::npos;
}

// Whether another entry's publisher, compared as people write publishers,
// is this name: folders by that name in the shared data folders then hold
// that entry's data too (the profiles of every program of a vendor), and are
// nobody's leftovers.
bool sharedPublisher(const std::string& name, const std::vector<std::string>& otherPublishers) {
    const std::string key = comparablePublisher(name);
    return !key.empty() && std::any_of(otherPublishers.begin(), otherPublishers.end(), [&](const std::string& other) {
        return comparablePublisher(other) == key;
    });
}

bool sameFolder(const std::string& a, const std::string& b) {
    const auto formA = normalisedPathForm(a);
    const auto formB = normalisedPathForm(b);
    return formA && formB && pathFormWithin(*formA, *formB) && pathFormWithin(*formB, *formA);
}

// Whether the entry itself names folder as where it lives: its icon's or its
// uninstaller's folder, or the InstallLocation its key holds now (as written
// or expanded). A folder the detail reader only guessed (a sibling named like
// the program, where the disk search found its executable) is none of these;
// the key is read afresh because a list from the cache no longer knows which
// folders were guesses.
bool namedByEntry(const SoftwareInfo& sw, const std::string& folder) {
    if (sw.installLocationInferred) return false;
    const std::string iconExe = exePathFromDisplayIcon(sw.displayIcon);
    if (!iconExe.empty() && sameFolder(folder, parentFolder(iconExe))) return true;
    const std::string uninstaller = extractExePath(sw.uninstallString);
    if (!uninstaller.empty() && sameFolder(folder, parentFolder(uninstaller))) return true;
    const std::string recorded = readRegString(sw.hive, sw.regPath, "InstallLocation");
    if (recorded.empty()) return false;
    if (sameFolder(folder, recorded)) return true;
    const auto expanded = platform::expandEnvironmentStrings(utf8ToWide(recorded));
    return expanded && sameFolder(folder, wideToUtf8(*expanded));
}

// The names a folder of the entry's own may go by: its name as the registry
// gives it and its key's name (unless that is a product code).
std::vector<std::string> entryNames(const SoftwareInfo& sw, const std::string& registryName) {
    std::vector<std::string> names{registryName};
    const std::string key = lastComponent(sw.regPath);
    if (!isGuidKey(key)) names.push_back(key);
    return names;
}

}  // namespace

std::string shellFolderPath(int csidl) {
    std::wstring path;
    if (platform::getFolderPath(csidl, &path) != 0) return {};
    return wideToUtf8(path);
}

void addExistingPath(std::vector<std::string>& list, const std::string& path) {
    if (path.empty() || isProtectedPath(path)) return;
    if (std::find(list.begin(), list.end(), path) != list.end()) return;
    std::wstring wide = utf8ToWide(path);
    if (wide.empty() || platform::getFileAttributes(wide) == platform::kInvalidFileAttributes) return;
    list.push_back(path);
}

std::vector<std::string> residualCandidates(const SoftwareInfo& sw, bool force, const OtherEntries& others) {
    std::vector<std::string> list;
    if (!sw.isOrphaned && !force) return list;
    // Another program's folder is never this entry's leftover, whatever named it.
    auto offer = [&](const std::string& path) {
        if (!path.empty() && !isAnotherEntrysFolder(path, others.folders)) addExistingPath(list, path);
    };
    std::vector<std::string> folders;
    for (const auto& form : kForms) folders.push_back(shellFolderPath(form.csidl));
    // Folders are named after the program as the registry names it, not as
    // the list shows it with its version.
    const std::string registryName = nameBeforeVersion(sw);
    for (const std::string* name : {&registryName, &sw.publisher}) {
        if (!isFolderName(*name)) continue;
        if (sharedPublisher(*name, others.publishers)) continue;
        for (size_t i = 0; i < std::size(kForms); ++i)
            if (!folders[i].empty()) offer(folders[i] + kForms[i].before + *name + kForms[i].after);
    }
    if (sw.installLocation.empty()) {
        offer(parentFolder(extractExePath(sw.uninstallString)));
    } else if (namedByEntry(sw, sw.installLocation) ||
               folderNameTiesTo(lastComponent(sw.installLocation), entryNames(sw, registryName))) {
        // A guessed install folder is shown in the list but goes only when its
        // own name ties it to the program.
        offer(sw.installLocation);
    }
    return list;
}
