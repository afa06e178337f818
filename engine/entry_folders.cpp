#include "engine/entry_folders.h"

#include <algorithm>
#include <map>

#include "engine/command_line.h"
#include "engine/installer_records.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/recorded_entries.h"
#include "engine/registry_scan.h"
#include "engine/running_programs.h"
#include "engine/text_conversion.h"
#include "engine/version_suffix.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/types.h"

namespace {

// "c:", "c:/windows", "//server/share": nothing above it but the drive or share.
bool atDriveTop(const std::wstring& form) {
    const size_t separators = static_cast<size_t>(std::count(form.begin(), form.end(), L'/'));
    return form.rfind(L"//", 0) == 0 ? separators <= 3 : separators <= 1;
}

// A folder as recorded, with %NAME% references expanded as Windows expands them.
std::string expanded(const std::string& folder) {
    if (folder.find('%') == std::string::npos) return {};
    const auto text = platform::expandEnvironmentStrings(utf8ToWide(folder));
    return text ? wideToUtf8(*text) : std::string();
}


}  // namespace

std::vector<std::string> ownFolders(const SoftwareInfo& info) {
    std::vector<std::string> folders;
    auto add = [&](const std::string& folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    for (const std::string& folder : {info.installLocation, parentFolder(displayIconFile(info.displayIcon)),
                                      parentFolder(extractExePath(info.uninstallString))}) {
        add(folder);
        add(expanded(folder));
    }
    return folders;
}

std::vector<std::pair<std::string, std::wstring>> comparedForms(const std::string& path, bool resolveMissing) {
    std::vector<std::pair<std::string, std::wstring>> forms;
    const auto written = normalisedPathForm(path);
    if (!written) return forms;
    forms.emplace_back(path, *written);
    std::wstring resolved;
    const std::wstring wide = utf8ToWide(path);
    if ((resolveMissing || pathExists(wide)) &&
        platform::weaklyCanonicalPath(wide, &resolved) == platform::kErrorSuccess) {
        // Most paths lead where they say: a final path (long names, no dots)
        // that reads as the written form needs no normalising of its own.
        std::wstring plain = asciiLower(resolved);
        std::replace(plain.begin(), plain.end(), L'\\', L'/');
        while (plain.size() > 3 && plain.back() == L'/') plain.pop_back();
        if (plain == *written) return forms;
        std::string text = wideToUtf8(resolved);
        if (auto form = normalisedPathForm(text); form && *form != *written) forms.emplace_back(std::move(text), *form);
    }
    return forms;
}

EntryFolders::EntryFolders(const std::vector<SoftwareInfo>& list, const std::set<std::string>& leftOut) {
    add(list, leftOut);
}

void EntryFolders::add(const std::vector<SoftwareInfo>& list, const std::set<std::string>& leftOut) {
    const std::set<std::string> left = keysWithoutCase(leftOut);
    // Many entries name the same folders (the list and the registry's own
    // record of each, a suite's parts): each is resolved once, texts that
    // differ only in ASCII case or trailing separators as one folder.
    std::map<std::string, std::vector<std::pair<std::string, std::wstring>>> resolved;
    for (const SoftwareInfo& info : list) {
        if (left.count(asciiLower(info.orgPath))) continue;
        for (const std::string& folder : ownFolders(info)) {
            std::string key = asciiLower(withoutTrailingSeparators(folder));
            auto found = resolved.find(key);
            // A held folder that is not there holds nothing wherever it would lead.
            if (found == resolved.end()) found = resolved.emplace(std::move(key), comparedForms(folder, false)).first;
            for (const auto& [path, form] : found->second)
                if (known_.emplace(info.orgPath, form).second)
                    folders_.push_back({info.orgPath, path, form, atDriveTop(form)});
        }
    }
}

EntryFolders foldersHeldOnEvidence(const std::vector<SoftwareInfo>& list) {
    std::vector<SoftwareInfo> evidence = list;
    for (SoftwareInfo& info : evidence)
        if (info.installLocationInferred) info.installLocation.clear();
    return EntryFolders(evidence);
}

bool isAnotherEntrysFolder(const std::string& folder, const EntryFolders& entries, const std::string& self) {
    return !entries.empty() && isAnotherEntrysFolder(comparedForms(folder), entries, self);
}

bool isAnotherEntrysFolder(const PathForms& forms, const EntryFolders& entries, const std::string& self) {
    if (entries.empty()) return false;
    // A path that names no fixed place has no forms: nothing to compare, and protected anyway.
    for (const auto& [path, form] : forms) {
        int folderProtected = -1;  // asked once, and only when needed
        for (const EntryFolders::Folder& held : entries.folders()) {
            if (!self.empty() && held.owner == self) continue;
            // The folder itself, or one that holds it: deleting it deletes the other program.
            if (pathFormWithin(held.form, form)) return true;
            if (!pathFormWithin(form, held.form)) continue;
            // Inside it: another's, unless that folder is a shared root by nature.
            if (held.atDriveTop && isProtectedPath(held.path)) continue;
            if (!isProtectedPath(held.path)) return true;
            if (folderProtected < 0) folderProtected = isProtectedPath(path) ? 1 : 0;
            if (folderProtected == 1) return true;
        }
    }
    return false;
}

bool holdsAnotherEntrysFolder(const std::string& folder, const EntryFolders& entries, const std::string& self) {
    if (entries.empty()) return false;
    for (const auto& [path, form] : comparedForms(folder))
        for (const EntryFolders::Folder& held : entries.folders())
            if ((self.empty() || held.owner != self) && pathFormWithin(held.form, form)) return true;
    return false;
}

std::set<std::string> keysWithoutCase(const std::set<std::string>& keys) {
    std::set<std::string> lowered;
    for (const std::string& key : keys) lowered.insert(asciiLower(key));
    return lowered;
}
