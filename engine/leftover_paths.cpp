#include "engine/leftover_paths.h"

#include <algorithm>

#include "engine/command_line.h"
#include "engine/looked_at.h"
#include "engine/generic_names.h"
#include "engine/name_comparison.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"
#include "engine/registry_scan.h"
#include "engine/text_conversion.h"
#include "engine/user_folders.h"
#include "engine/version_suffix.h"
#include "platform/directory.h"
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

constexpr int kMostEntriesLookedThrough = 50000;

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

bool isShortcut(const std::string& name) {
    return name.size() > 4 && asciiLower(name.substr(name.size() - 4)) == ".lnk";
}

std::string withoutShortcutEnding(const std::string& name) {
    return isShortcut(name) ? name.substr(0, name.size() - 4) : name;
}

// A path as Windows names it once its %NAME% references are expanded.
std::string namedExpanded(const std::string& path) { return namedPath(expandedPath(path)); }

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

// One entry's leftovers, found against what the machine holds besides it.
class LeftoverSearch {
public:
    LeftoverSearch(const SoftwareInfo& sw, const OtherPrograms& others) : sw_(sw), others_(others) {
        // Folders are named after the program as the registry names it, not as
        // the list shows it with its version; its key's name counts too.
        registryName_ = nameBeforeVersion(sw);
        names_.push_back(registryName_);
        const std::string key = lastComponent(sw.regPath);
        if (!key.empty() && !isGuidKey(key)) names_.push_back(key);
    }

    std::vector<std::string> run() {
        std::vector<std::string> shellFolders;
        for (const auto& form : kForms) shellFolders.push_back(shellFolder(form.csidl));
        if (isFolderName(registryName_) && !borneByAnother(registryName_, others_))
            for (size_t i = 0; i < std::size(kForms); ++i)
                if (!shellFolders[i].empty())
                    offer(shellFolders[i] + kForms[i].before + registryName_ + kForms[i].after);
        const std::string& vendor = sw_.publisher;
        if (isFolderName(vendor) && asciiLower(vendor) != asciiLower(registryName_))
            for (size_t i = 0; i < std::size(kForms); ++i)
                if (!shellFolders[i].empty())
                    offerVendors(shellFolders[i] + kForms[i].before + vendor + kForms[i].after);

        for (const std::string& folder : recordedFolders()) judgeOwnFolder(folder, true);
        for (const std::string& file : {displayIconFile(sw_.displayIcon), extractExePath(sw_.uninstallString)}) {
            const std::string named = namedExpanded(file);
            // A setup program, or a file in the user's folders, may lie anywhere:
            // its folder tells nothing of the program.
            if (named.empty() || isSetupProgram(named) || inUsersOwnFolders(named, others_.userFolders)) continue;
            judgeOwnFolder(parentFolder(named), false);
        }
        return std::move(list_);
    }

private:
    // The InstallLocation the key recorded when the entry was read and the one
    // it records now, each once, as Windows names them.
    std::vector<std::string> recordedFolders() const {
        std::vector<std::string> folders;
        const std::string now = sw_.regPath.empty() ? std::string() : readRegString(sw_.hive, sw_.regPath, "InstallLocation");
        for (const std::string& value : {sw_.recordedInstallLocation, now}) {
            const std::string named = value.empty() ? std::string() : namedExpanded(value);
            if (!named.empty() && std::none_of(folders.begin(), folders.end(),
                                               [&](const std::string& f) { return sameFolder(f, named); }))
                folders.push_back(named);
        }
        return folders;
    }

    bool tiesToEntry(const std::string& name) const { return folderNameTiesTo(name, names_); }

    // Whether folder lies in a folder (not a drive) whose name ties to the entry.
    bool liesInTiedFolder(const std::string& folder) const {
        for (std::string parent = parentFolder(folder); !lastComponent(parent).empty() && parent != folder;
             parent = parentFolder(parent))
            if (parent.size() > 3 && tiesToEntry(lastComponent(parent))) return true;
        return false;
    }

    // Whether name is the entry's own name, words and numbers alike.
    bool isProgramsVeryName(const std::string& name) const {
        const std::string comparable = comparablePublisher(name);
        return std::any_of(names_.begin(), names_.end(),
                           [&](const std::string& own) { return comparablePublisher(own) == comparable; });
    }

    // A name the vendor's folders go by: the publisher's, or the beginning of the entry's name.
    bool isVendorName(const std::string& name) const {
        const std::string& vendor = sw_.publisher;
        return (!vendor.empty() && (comparablePublisher(name) == comparablePublisher(vendor) ||
                                    folderNameTiesTo(name, {vendor}))) ||
               folderNameBeginsName(name, names_);
    }

    // A folder the key records (recorded) or that holds the entry's icon or uninstaller.
    void judgeOwnFolder(const std::string& folder, bool recorded) {
        if (folder.empty() || inUsersOwnFolders(folder, others_.userFolders)) return;
        const std::string own = lastComponent(folder);
        // Named after the vendor (and not the program's very name, numbers and
        // all): a vendor's folder, which may hold the vendor's other programs.
        if (!isProgramsVeryName(own) && isVendorName(own)) {
            offerVendors(folder);
        } else if (tiesToEntry(own)) {
            // A file's folder named like the program may be another's of that name.
            if (recorded || !borneByAnother(own, others_)) offer(folder);
        } else if (liesInTiedFolder(folder)) {
            offer(folder);
        } else if (recorded && pathExists(folder) && !holdsProgram(folder)) {
            offer(folder);
        }
    }

    // The names the leaving entries' own things in a vendor's folder go by.
    std::vector<std::string> childNames(const std::string& vendor) const {
        std::vector<std::string> children;
        for (const std::string& name : names_) {
            children.push_back(name);
            if (std::string rest = nameWithoutVendor(name, vendor); !rest.empty()) children.push_back(rest);
        }
        return children;
    }

    // Whether the vendor's folder is the leaving entries' whole: nobody else
    // bears the vendor's name, and every folder and shortcut in it ties to them.
    bool wholeIsLeaving(const std::string& folder, const std::string& vendor) const {
        if (borneByAnother(vendor, others_)) return false;
        std::vector<std::string> leaving = childNames(vendor);
        for (const std::string& name : others_.leavingNames) {
            leaving.push_back(name);
            if (std::string rest = nameWithoutVendor(name, vendor); !rest.empty()) leaving.push_back(rest);
        }
        platform::DirectoryListing listing(utf8ToWide(folder));
        platform::FindData child;
        while (listing.next(&child)) {
            const std::string name = wideToUtf8(child.fileName);
            const bool isChildFolder = child.attributes & platform::kFileAttributeDirectory;
            if ((isChildFolder || isShortcut(name)) && !folderNameTiesTo(withoutShortcutEnding(name), leaving))
                return false;
        }
        // A folder that cannot be read to its end may hold anything.
        return listing.error() == platform::kErrorNoMoreFiles;
    }

    // A vendor's folder (or shortcut): whole when it is the leaving entries',
    // else the entry's own child in it.
    void offerVendors(const std::string& path) {
        const std::string named = namedPath(path);
        if (named.empty() || !pathExists(named)) return;
        const std::string vendor = withoutShortcutEnding(lastComponent(named));
        if (!isFolder(utf8ToWide(named))) {
            if (!borneByAnother(vendor, others_)) offer(named);
            return;
        }
        if (wholeIsLeaving(named, vendor)) {
            offer(named);
            return;
        }
        for (const std::string& child : childNames(vendor)) {
            if (!isFolderName(child) || borneByAnother(child, others_)) continue;
            offer(named + "\\" + child);
            offer(named + "\\" + child + ".lnk");
        }
    }

    // Lists path (as the folder it names) when it exists, may be deleted at
    // all, lies where the program looks, outside the user's own folders (a
    // desktop shortcut aside) and holds nothing of another's.
    void offer(const std::string& path) {
        const std::string named = namedPath(path);
        // Most candidates are not there: they cost no further look.
        if (named.empty() || !pathExists(named) || !isLookedAt(named)) return;
        const PathForms forms = comparedForms(named);
        const bool desktopShortcut = isShortcut(named) && parentOnDesktop(named);
        if (!desktopShortcut && inUsersOwnFolders(forms, others_.userFolders)) return;
        if (holdsAnothers(forms, others_)) return;
        addExistingPath(list_, named);
    }

    // The shell folder as the plan read it (read now when it was not).
    std::string shellFolder(int csidl) const {
        const auto read = others_.shellFolders.find(csidl);
        return read != others_.shellFolders.end() ? read->second : shellFolderPath(csidl);
    }

    bool parentOnDesktop(const std::string& path) const {
        const std::string parent = parentFolder(path);
        for (int csidl : {platform::kCsidlDesktopDirectory, platform::kCsidlCommonDesktopDirectory})
            if (const std::string desktop = shellFolder(csidl); !desktop.empty() && sameFolder(parent, desktop))
                return true;
        return false;
    }

    const SoftwareInfo& sw_;
    const OtherPrograms& others_;
    std::string registryName_;
    std::vector<std::string> names_;
    std::vector<std::string> list_;
};

bool holdsProgramFile(const std::wstring& name) {
    const std::string lower = asciiLower(wideToUtf8(name));
    for (const char* ending : {".exe", ".dll", ".com"})
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ending) == 0) return true;
    return false;
}

}  // namespace

std::vector<int> leftoverShellFolders() {
    std::vector<int> numbers;
    for (const auto& form : kForms)
        if (std::find(numbers.begin(), numbers.end(), form.csidl) == numbers.end()) numbers.push_back(form.csidl);
    return numbers;
}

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

bool holdsProgram(const std::string& folder) {
    std::vector<std::wstring> toVisit{utf8ToWide(folder)};
    int seen = 0;
    while (!toVisit.empty()) {
        const std::wstring current = std::move(toVisit.back());
        toVisit.pop_back();
        platform::DirectoryListing listing(current);
        platform::FindData entry;
        while (listing.next(&entry)) {
            if (++seen > kMostEntriesLookedThrough) return true;
            if (entry.attributes & platform::kFileAttributeReparsePoint) continue;
            if (entry.attributes & platform::kFileAttributeDirectory)
                toVisit.push_back(joinPath(current, entry.fileName));
            else if (holdsProgramFile(entry.fileName))
                return true;
        }
        if (listing.error() != platform::kErrorNoMoreFiles) return true;
    }
    return false;
}

std::vector<std::string> residualCandidates(const SoftwareInfo& sw, bool force, const OtherPrograms& others) {
    if (!sw.isOrphaned && !force) return {};
    return LeftoverSearch(sw, others).run();
}
