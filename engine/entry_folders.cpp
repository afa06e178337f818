#include "engine/entry_folders.h"

#include <algorithm>

#include "engine/command_line.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"

namespace {

// The path a DisplayIcon value names, without its icon index and quotes.
std::string iconPath(const std::string& displayIcon) {
    return stripEnclosingQuotes(displayIcon.substr(0, displayIcon.find(',')));
}

// "c:", "c:/windows", "//server/share": nothing above it but the drive or share.
bool atDriveTop(const std::wstring& form) {
    const size_t separators = static_cast<size_t>(std::count(form.begin(), form.end(), L'/'));
    return form.rfind(L"//", 0) == 0 ? separators <= 3 : separators <= 1;
}

}  // namespace

std::vector<std::string> ownFolders(const SoftwareInfo& info) {
    std::vector<std::string> folders;
    for (const std::string& folder : {info.installLocation, parentFolder(iconPath(info.displayIcon)),
                                      parentFolder(extractExePath(info.uninstallString))})
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    return folders;
}

EntryFolders::EntryFolders(const std::vector<SoftwareInfo>& list, const std::set<std::string>& leftOut) {
    for (const SoftwareInfo& info : list) {
        if (leftOut.count(info.orgPath)) continue;
        for (const std::string& folder : ownFolders(info))
            if (auto form = normalisedPathForm(folder))
                folders_.push_back({info.orgPath, folder, *form, atDriveTop(*form)});
    }
}

bool isAnotherEntrysFolder(const std::string& folder, const EntryFolders& entries, const std::string& self) {
    if (entries.empty()) return false;
    const auto form = normalisedPathForm(folder);
    if (!form) return false;  // names no fixed place: nothing to compare, and protected anyway
    int folderProtected = -1;  // asked once, and only when needed
    for (const EntryFolders::Folder& held : entries.folders()) {
        if (!self.empty() && held.owner == self) continue;
        // The folder itself, or one that holds it: deleting it deletes the other program.
        if (pathFormWithin(held.form, *form)) return true;
        if (!pathFormWithin(*form, held.form)) continue;
        // Inside it: another's, unless that folder is a shared root by nature.
        if (held.atDriveTop && isProtectedPath(held.path)) continue;
        if (!isProtectedPath(held.path)) return true;
        if (folderProtected < 0) folderProtected = isProtectedPath(folder) ? 1 : 0;
        if (folderProtected == 1) return true;
    }
    return false;
}

OtherEntries otherEntries(const std::vector<SoftwareInfo>& list, const std::set<std::string>& leftOut) {
    OtherEntries others{{}, EntryFolders(list, leftOut)};
    for (const SoftwareInfo& info : list)
        if (!leftOut.count(info.orgPath)) others.publishers.push_back(info.publisher);
    return others;
}
