#include "engine/leftover_paths.h"

#include <algorithm>

#include <QString>

#include "engine/command_line.h"
#include "engine/install_location.h"
#include "engine/looked_at.h"
#include "engine/name_comparison.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"
#include "engine/registry_scan.h"
#include "engine/text_conversion.h"
#include "engine/version_suffix.h"
#include "platform/directory.h"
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

bool sameFolder(const std::string& a, const std::string& b) {
    const auto formA = normalisedPathForm(a);
    const auto formB = normalisedPathForm(b);
    return formA && formB && pathFormWithin(*formA, *formB) && pathFormWithin(*formB, *formA);
}

// The InstallLocation the entry's key records now, as written and expanded
// (none when the key is gone or records none).
std::vector<std::string> recordedNow(const SoftwareInfo& sw) {
    const std::string recorded = readRegString(sw.hive, sw.regPath, "InstallLocation");
    if (recorded.empty()) return {};
    std::vector<std::string> forms{recorded};
    const auto expanded = platform::expandEnvironmentStrings(utf8ToWide(recorded));
    if (expanded && wideToUtf8(*expanded) != recorded) forms.push_back(wideToUtf8(*expanded));
    return forms;
}

// Whether folder, or a folder it lies in, has a name that ties to the entry.
bool liesInTiedFolder(std::string folder, const std::vector<std::string>& names) {
    for (folder = withoutTrailingSeparators(folder); !folder.empty(); folder = parentFolder(folder)) {
        if (folderNameTiesTo(lastComponent(folder), names)) return true;
    }
    return false;
}

// The names a folder of the entry's own may go by: its name as the registry
// gives it and its key's name (unless that is a product code).
std::vector<std::string> entryNames(const SoftwareInfo& sw, const std::string& registryName) {
    std::vector<std::string> names{registryName};
    const std::string key = lastComponent(sw.regPath);
    if (!isGuidKey(key)) names.push_back(key);
    return names;
}

// Whether another entry's display name, key name or publisher bears name.
bool borneByAnother(const std::string& name, const OtherEntries& others) {
    return std::any_of(others.names.begin(), others.names.end(),
                       [&](const std::string& other) { return nameBorneBy(name, other); });
}

// The entry's name with the vendor's words taken off its front: "Studio" for
// "Northwind Studio" by "Northwind"; "" when nothing is left or nothing was taken.
std::string nameWithoutVendor(const std::string& name, const std::string& vendor) {
    size_t start = 0;
    for (;;) {
        const size_t wordStart = name.find_first_not_of(' ', start);
        if (wordStart == std::string::npos) return {};
        const size_t wordEnd = name.find(' ', wordStart);
        const std::string word = name.substr(wordStart, wordEnd == std::string::npos ? std::string::npos : wordEnd - wordStart);
        if (!nameBorneBy(word, vendor)) return start == 0 ? std::string() : name.substr(wordStart);
        if (wordEnd == std::string::npos) return {};
        start = wordEnd;
    }
}

// A vendor's folder is the entry's only when everything in it ties by name
// to the entry, or to the entries whose leftovers go with it; an empty one
// holds nobody's.
bool vendorFolderIsEntrys(const std::string& folder, std::vector<std::string> names, const std::string& vendor) {
    const size_t given = names.size();
    for (size_t i = 0; i < given; ++i)
        if (std::string rest = nameWithoutVendor(names[i], vendor); !rest.empty()) names.push_back(std::move(rest));
    const std::wstring wide = utf8ToWide(folder);
    if (!isFolder(wide)) return true;
    platform::DirectoryListing listing(wide);
    platform::FindData child;
    while (listing.next(&child))
        if (!folderNameTiesTo(wideToUtf8(child.fileName), names)) return false;
    // A folder that cannot be read to its end may hold anything.
    return listing.error() == platform::kErrorNoMoreFiles;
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
    // Nothing that holds another's, and nothing where the program does not look.
    auto offer = [&](const std::string& path) {
        if (!path.empty() && isLookedAt(path) && !holdsAnothers(path, others)) addExistingPath(list, path);
    };
    std::vector<std::string> folders;
    for (const auto& form : kForms) folders.push_back(shellFolderPath(form.csidl));
    // Folders are named after the program as the registry names it, not as
    // the list shows it with its version.
    const std::string registryName = nameBeforeVersion(sw);
    const std::vector<std::string> names = entryNames(sw, registryName);
    for (const std::string* name : {&registryName, &sw.publisher}) {
        if (!isFolderName(*name)) continue;
        // A name another entry bears may name its folders too.
        if (borneByAnother(*name, others)) continue;
        const bool vendor = name == &sw.publisher && comparableName(sw.publisher) != comparableName(registryName);
        std::vector<std::string> vendorChildNames = names;
        if (vendor) vendorChildNames.insert(vendorChildNames.end(), others.leavingNames.begin(), others.leavingNames.end());
        for (size_t i = 0; i < std::size(kForms); ++i) {
            if (folders[i].empty()) continue;
            const std::string path = folders[i] + kForms[i].before + *name + kForms[i].after;
            if (!vendor || vendorFolderIsEntrys(path, vendorChildNames, sw.publisher)) offer(path);
        }
    }

    // The install folder (else the uninstaller's), and the one the key records now.
    const std::string iconFolder = parentFolder(displayIconFile(sw.displayIcon));
    const std::string uninstallerFolder = parentFolder(extractExePath(sw.uninstallString));
    std::vector<std::string> installFolders{sw.installLocation.empty() ? uninstallerFolder : sw.installLocation};
    const std::vector<std::string> recorded = recordedNow(sw);
    // Each folder once, however it is written.
    for (const std::string& folder : recorded)
        if (std::none_of(installFolders.begin(), installFolders.end(),
                         [&](const std::string& listed) { return sameFolder(listed, folder); }))
            installFolders.push_back(folder);
    for (const std::string& folder : installFolders) {
        if (folder.empty()) continue;
        const bool recordedByKey =
            std::any_of(recorded.begin(), recorded.end(), [&](const std::string& r) { return sameFolder(folder, r); });
        const bool ownFilesFolder = (!iconFolder.empty() && sameFolder(folder, iconFolder)) ||
                                    (!uninstallerFolder.empty() && sameFolder(folder, uninstallerFolder));
        const std::string ownName = lastComponent(folder);
        if (recordedByKey || (ownFilesFolder && liesInTiedFolder(folder, names)) ||
            (folderNameTiesTo(ownName, names) && !borneByAnother(ownName, others)))
            offer(folder);
    }
    return list;
}
