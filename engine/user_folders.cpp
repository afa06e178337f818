/*
 * Collects the normal forms of the shell's own and all-users media folders, and tests whether a
 * path lies in one of them. The list from usersOwnFolders is what callers pass to both
 * inUsersOwnFolders overloads. The string overload takes the path's forms with comparedForms and
 * hands them to the form overload, which is true at the first form inside any folder.
 */
#include "engine/user_folders.h"

#include <algorithm>

#include "engine/entry_folders.h"
#include "engine/protected_paths.h"
#include "engine/text_conversion.h"
#include "platform/shell.h"

std::vector<std::wstring> usersOwnFolders() {
    std::vector<std::wstring> forms;
    auto add = [&](long result, const std::wstring& path) {
        // A nonzero result means the shell gave no folder, so it is skipped. A form that
        // normalisedPathForm cannot produce, or one already in the list, is skipped too, which
        // keeps the list free of duplicates.
        if (result != 0 || path.empty()) return;
        if (auto form = normalisedPathForm(wideToUtf8(path));
            form && std::find(forms.begin(), forms.end(), *form) == forms.end())
            forms.push_back(*form);
    };
    for (int csidl : {platform::kCsidlDesktopDirectory, platform::kCsidlPersonal, platform::kCsidlMyPictures,
                      platform::kCsidlMyMusic, platform::kCsidlMyVideo, platform::kCsidlCommonDesktopDirectory,
                      platform::kCsidlCommonDocuments, platform::kCsidlCommonPictures, platform::kCsidlCommonMusic,
                      platform::kCsidlCommonVideo}) {
        std::wstring path;
        add(platform::getFolderPath(csidl, &path), path);
    }
    for (auto known : {platform::KnownFolder::Downloads, platform::KnownFolder::PublicDownloads}) {
        std::wstring path;
        add(platform::getKnownFolderPath(known, &path), path);
    }
    return forms;
}

bool inUsersOwnFolders(const std::string& path, const std::vector<std::wstring>& ownFolders) {
    return inUsersOwnFolders(comparedForms(path), ownFolders);
}

bool inUsersOwnFolders(const std::vector<std::pair<std::string, std::wstring>>& forms,
                       const std::vector<std::wstring>& ownFolders) {
    for (const auto& [text, form] : forms)
        for (const std::wstring& folder : ownFolders)
            if (pathFormWithin(form, folder)) return true;
    return false;
}
