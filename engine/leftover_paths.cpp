#include "engine/leftover_paths.h"

#include <algorithm>
#include <string_view>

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

// Each text once, the empty ones left out.
void addOnce(std::vector<std::string>& list, const std::string& text) {
    if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// Whether a shell folder form is a desktop's: only the program's own shortcut goes there.
bool isDesktopForm(const CandidateForm& form) { return std::string_view(form.after) == ".lnk"; }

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
        // The program's name as written, and without the version that ends it
        // unless that leaves the vendor's name ("Contoso 2" by Contoso).
        std::vector<std::string> programNames;
        if (isFolderName(registryName_) && tiesToEntry(registryName_)) programNames.push_back(registryName_);
        if (const std::string name = withoutVersion(registryName_);
            isFolderName(name) && tiesToEntry(name) && !isVendorName(name))
            addOnce(programNames, name);
        for (const std::string& name : programNames)
            for (size_t i = 0; i < std::size(kForms); ++i)
                if (!shellFolders[i].empty())
                    offerNamed(shellFolders[i] + kForms[i].before + name + kForms[i].after);
        // The vendor's folders, by the publisher as written and without its legal form.
        std::vector<std::string> vendors;
        for (const std::string& vendor : {sw_.publisher, withoutLegalForm(sw_.publisher)})
            if (isFolderName(vendor) && !isGenericName(vendor) && !isProgramsVeryName(vendor))
                addOnce(vendors, vendor);
        for (const std::string& vendor : vendors)
            for (size_t i = 0; i < std::size(kForms); ++i)
                if (!shellFolders[i].empty() && !isDesktopForm(kForms[i]))
                    offerVendors(shellFolders[i] + kForms[i].before + vendor);

        for (const std::string& folder : recordedFolders()) judgeOwnFolder(folder);
        for (const std::string& file : {displayIconFile(sw_.displayIcon), extractExePath(sw_.uninstallString)}) {
            const std::string named = namedExpanded(file);
            // A setup program, or a file in the user's folders, may lie anywhere:
            // its folder tells nothing of the program.
            if (named.empty() || isSetupProgram(named) || inUsersOwnFolders(named, others_.userFolders)) continue;
            judgeOwnFolder(folderWindowsNames(named));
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

    // Whether a name the entry's folders go by may name another program's
    // too: another entry bears it, or it names no program at all.
    bool mayBeAnothers(const std::string& name) const {
        return isGenericName(name) || borneByAnother(name, others_);
    }

    // Whether folder lies in a folder (not a drive) whose name ties to the
    // entry and is borne by no other.
    bool liesInTiedFolder(const std::string& folder) const {
        for (std::string parent = parentFolder(folder); !lastComponent(parent).empty() && parent != folder;
             parent = parentFolder(parent)) {
            const std::string name = lastComponent(parent);
            if (parent.size() > 3 && tiesToEntry(name) && !mayBeAnothers(name)) return true;
        }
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
        if (isGenericName(name)) return false;
        const std::string& vendor = sw_.publisher;
        return (!vendor.empty() && (comparablePublisher(name) == comparablePublisher(vendor) ||
                                    folderNameTiesTo(name, {vendor}))) ||
               folderNameBeginsName(name, names_);
    }

    // A folder the key records, or that holds the entry's icon or uninstaller:
    // the entry's only when its name says so, as any other folder.
    void judgeOwnFolder(const std::string& folder) {
        // A name Windows would read without its ending blanks or dots names
        // another folder whenever it is written without a separator after it.
        if (folder.empty() || folder.back() == ' ' || folder.back() == '.' ||
            inUsersOwnFolders(folder, others_.userFolders))
            return;
        const std::string own = lastComponent(folder);
        // Named after the vendor (and not the program's very name, numbers and
        // all): a vendor's folder, which may hold the vendor's other programs.
        if (!isProgramsVeryName(own) && isVendorName(own)) {
            offerVendors(folder);
        } else if (tiesToEntry(own) || isOwnChildOfVendor(folder)) {
            offerNamed(folder);
        } else if (liesInTiedFolder(folder)) {
            offer(folder);
        }
    }

    // Whether folder is the entry's own child in a folder named after its
    // vendor ("D:\Glacier\Vault 5" of "Glacier Vault 5").
    bool isOwnChildOfVendor(const std::string& folder) const {
        const std::string vendor = lastComponent(parentFolder(folder));
        return !vendor.empty() && isVendorName(vendor) && folderNameTiesTo(lastComponent(folder), childNames(vendor));
    }

    // The names the entries' own things in a vendor's folder go by: each
    // name, without the vendor's words, each also without its version.
    static void addChildNames(std::vector<std::string>& children, const std::string& name, const std::string& vendor) {
        for (const std::string& form : {name, nameWithoutVendor(name, vendor)}) {
            addOnce(children, form);
            if (!form.empty()) addOnce(children, withoutVersion(form));
        }
    }

    std::vector<std::string> childNames(const std::string& vendor) const {
        std::vector<std::string> children;
        for (const std::string& name : names_) addChildNames(children, name, vendor);
        return children;
    }

    // Whether the vendor's folder is the leaving entries' whole: nobody else
    // bears the vendor's name, and everything in it is a folder or shortcut
    // of theirs that nobody else bears.
    bool wholeIsLeaving(const std::string& folder, const std::string& vendor) const {
        if (borneByAnother(vendor, others_)) return false;
        std::vector<std::string> leaving = childNames(vendor);
        for (const std::string& name : others_.leavingNames) addChildNames(leaving, name, vendor);
        platform::DirectoryListing listing(utf8ToWide(folder));
        platform::FindData child;
        while (listing.next(&child)) {
            const std::string name = wideToUtf8(child.fileName);
            const bool isChildFolder = child.attributes & platform::kFileAttributeDirectory;
            // A loose file is anyone's: the vendor's other products keep licences and settings so.
            if (!isChildFolder && !isShortcut(name)) return false;
            const std::string childName = withoutShortcutEnding(name);
            if (mayBeAnothers(childName) || !folderNameTiesTo(childName, leaving)) return false;
        }
        // A folder that cannot be read to its end may hold anything.
        return listing.error() == platform::kErrorNoMoreFiles;
    }

    // A vendor's folder: whole when it is the leaving entries', else the
    // entry's own child in it.
    void offerVendors(const std::string& path) {
        const std::string named = namedPath(path);
        if (named.empty() || !isFolder(utf8ToWide(named))) return;
        const std::string vendor = lastComponent(named);
        if (isGenericName(vendor)) return;
        if (wholeIsLeaving(named, vendor)) {
            offer(named);
            return;
        }
        for (const std::string& child : childNames(vendor)) {
            if (!isFolderName(child)) continue;
            offerNamed(named + "\\" + child);
            offerNamed(named + "\\" + child + ".lnk");
        }
    }

    // Offers a path named after the entry unless its name may be another's.
    void offerNamed(const std::string& path) {
        // Most candidates are not there: they cost no comparison of names.
        if (pathExists(namedPath(path)) && !mayBeAnothers(withoutShortcutEnding(lastComponent(path)))) offer(path);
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
    for (const char* ending : {".exe", ".dll", ".com", ".sys"})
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
            // A link named like a program file starts that program; a linked
            // folder is not looked into.
            const bool link = entry.attributes & platform::kFileAttributeReparsePoint;
            if ((entry.attributes & platform::kFileAttributeDirectory) && !link)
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
