#include "engine/other_programs.h"

#include <algorithm>

#include "engine/installer_records.h"
#include "engine/leftover_paths.h"
#include "engine/name_comparison.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/recorded_entries.h"
#include "engine/registry_scan.h"
#include "engine/running_programs.h"
#include "engine/user_folders.h"
#include "engine/version_suffix.h"

OtherPrograms otherPrograms(const std::vector<SoftwareInfo>& list, const std::set<std::string>& leftOut) {
    const ShellFoldersRead shellFolders;
    std::vector<SoftwareInfo> entries = readRecordedEntries();
    entries.insert(entries.end(), list.begin(), list.end());
    OtherPrograms others{{}, EntryFolders(entries, leftOut)};
    others.userFolders = usersOwnFolders();
    for (int csidl : leftoverShellFolders()) others.shellFolders[csidl] = shellFolderPath(csidl);
    const std::set<std::string> left = keysWithoutCase(leftOut);
    std::set<std::string> seen;
    auto addName = [&](const std::string& name) {
        if (!name.empty() && seen.insert(name).second) others.names.push_back(name);
    };
    std::set<std::string> leavingSeen;
    for (const SoftwareInfo& info : entries) {
        const std::string key = lastComponent(info.orgPath);
        if (left.count(asciiLower(info.orgPath))) {
            for (const std::string& name : {nameBeforeVersion(info), isGuidKey(key) ? std::string() : key})
                if (!name.empty() && leavingSeen.insert(name).second) others.leavingNames.push_back(name);
            continue;
        }
        addName(nameBeforeVersion(info));
        if (!isGuidKey(key)) addName(key);
        addName(info.publisher);
    }

    // The products the entries left out are: their files are theirs to leave.
    std::set<std::string> leavingProducts;
    for (const std::string& key : leftOut)
        if (const std::string code = lastComponent(key); !packedProductCode(code).empty())
            leavingProducts.insert(asciiLower(code));
    std::set<std::wstring> installerForms;
    for (const InstallerProduct& product : readInstallerProducts()) {
        if (leavingProducts.count(asciiLower(product.productCode))) continue;
        // A product Windows Installer still records bears its names, with or without an Uninstall entry.
        for (const std::string& name : product.names) addName(name);
        for (const std::string& folder : product.folders)
            // Read as the folder it names, its own name whole: the folder of
            // "C:\Apps\Tool \f.exe" is "Tool " with its blank, not C:\Apps\Tool.
            if (const auto form = normalisedPathForm(folder + "\\.")) installerForms.insert(*form);
    }
    others.installerFolders.assign(installerForms.begin(), installerForms.end());
    others.bearers = NameBearers(others.names);
    for (const std::string& program : runningProgramPaths())
        if (const auto form = normalisedPathForm(program)) others.runningPrograms.push_back(*form);
    return others;
}

bool holdsAnothers(const std::string& path, const OtherPrograms& others) {
    return holdsAnothers(comparedForms(path), others);
}

bool holdsAnothers(const PathForms& forms, const OtherPrograms& others) {
    if (isAnotherEntrysFolder(forms, others.folders)) return true;
    for (const auto& [text, form] : forms) {
        for (const std::wstring& folder : others.installerFolders)
            if (pathFormWithin(folder, form)) return true;
        for (const std::wstring& program : others.runningPrograms)
            if (pathFormWithin(program, form)) return true;
    }
    return false;
}

bool borneByAnother(const std::string& name, const OtherPrograms& others) {
    if (others.bearers) return others.bearers.bear(name);
    return std::any_of(others.names.begin(), others.names.end(),
                       [&](const std::string& other) { return nameBorneBy(name, other); });
}
