#include "engine/install_location.h"

#include <algorithm>

#include "engine/entry_folders.h"
#include "engine/executable_search.h"
#include "engine/name_comparison.h"
#include "engine/path_text.h"
#include "engine/program_hints.h"
#include "engine/protected_paths.h"
#include "engine/text_conversion.h"
#include "platform/directory.h"
#include "platform/types.h"

namespace {

constexpr int kMaxEntriesForExe = 5000;

// Calls visit(entry) for each direct entry of a folder on a fixed drive until
// it answers true; false for a missing folder, a network path or another kind
// of drive, and when the listing fails before anything was found.
template <typename Visit>
bool anyEntry(const std::wstring& folder, Visit visit) {
    // Asked before anything touches the folder: a network path is never probed.
    if (folder.empty() || isNetworkPath(folder)) return false;
    if (folder.size() >= 2 && folder[1] == L':' && !onFixedDrive(folder)) return false;
    if (!pathExists(folder)) return false;
    platform::DirectoryListing listing(folder);
    for (platform::FindData entry; listing.next(&entry);)
        if (visit(entry)) return true;
    return false;
}

bool isFile(const platform::FindData& entry) { return !(entry.attributes & platform::kFileAttributeDirectory); }

bool hasExeExtension(const std::wstring& name) {
    auto dot = name.rfind(L'.');
    return dot != std::wstring::npos && dot > 0 && asciiLower(name.substr(dot)) == L".exe";
}

}  // namespace

bool dirHasExe(const std::wstring& folder) {
    int seen = 0;
    bool found = false;
    anyEntry(folder, [&](const platform::FindData& entry) {
        if (++seen > kMaxEntriesForExe) return true;  // too large to tell: no
        found = isFile(entry) && hasExeExtension(entry.fileName);
        return found;
    });
    return found;
}

bool dirHasUninstaller(const std::wstring& folder) {
    return anyEntry(folder, [](const platform::FindData& entry) {
        return isFile(entry) && asciiLower(entry.fileName).find(L"uninst") != std::wstring::npos;
    });
}

bool isWindowsUpdateEntry(const SoftwareInfo& info) {
    const std::string name = asciiLower(info.displayName);
    if (name.size() > 7 && name.rfind("kb", 0) == 0 &&
        std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    return name.rfind("security update", 0) == 0 || name.rfind("update for", 0) == 0;
}

std::string findSiblingInstallDir(const std::string& parent, const SoftwareInfo& info) {
    const std::wstring parentWide = utf8ToWide(parent);
    if (!isFolder(parentWide)) return {};
    // The program's own keywords tie a folder by whole words; the publisher's
    // only when the folder is named after the publisher itself, since a
    // vendor's other programs are named by its words too.
    const auto keywords = vendorKeywords(info, {});
    std::vector<std::string> publisherKeywords;
    addKeyword(publisherKeywords, info.publisher);
    if (keywords.empty() && publisherKeywords.empty()) return {};
    auto scored = [](const std::string& name, const std::string& k) {
        return comparableName(name).size() >= comparableName(k).size() ? 50 : 30;
    };
    std::wstring best;
    int bestScore = 0;
    platform::DirectoryListing listing(parentWide);
    for (platform::FindData entry; listing.next(&entry);) {
        if (!(entry.attributes & platform::kFileAttributeDirectory)) continue;
        const std::string name = asciiLower(wideToUtf8(entry.fileName));
        int score = 0;
        for (const auto& k : keywords) {
            if (name == k) score = std::max(score, 100);
            else if (folderNameTiesTo(name, {k})) score = std::max(score, scored(name, k));
        }
        for (const auto& k : publisherKeywords) {
            if (name == k) score = std::max(score, 100);
            else if (comparablePublisher(name) == comparablePublisher(k)) score = std::max(score, scored(name, k));
        }
        if (score <= 0) continue;
        const std::wstring path = joinPath(parentWide, entry.fileName);
        if (dirHasExe(path)) score += 10;
        if (dirHasUninstaller(path)) score += 15;
        if (score > bestScore) {
            best = path;
            bestScore = score;
        }
    }
    return wideToUtf8(best);
}

std::string resolveInstallLocation(const SoftwareInfo& info, bool* inferred, const EntryFolders* heldByOthers) {
    bool ignored = false;
    bool& guess = inferred ? *inferred : ignored;
    guess = false;
    const std::wstring recorded = utf8ToWide(info.installLocation);
    if (!recorded.empty() && pathExists(recorded) && (dirHasExe(recorded) || dirHasUninstaller(recorded)))
        return info.installLocation;
    const std::string iconExe = exePathFromDisplayIcon(info.displayIcon);
    if (!iconExe.empty() && pathExists(iconExe)) return parentFolder(iconExe);
    const std::string uninstallerDir = installDirFromUninstallString(info.uninstallString);
    if (!uninstallerDir.empty() && pathExists(uninstallerDir)) return uninstallerDir;

    // From here on the folder is a guess, never one another program holds,
    // unless it lies in the folder the entry records and that folder is there
    // (programs kept in bin\ below it): that folder is the entry's own, and
    // another entry naming it too does not take it away.
    const auto recordedForm =
        !recorded.empty() && isFolder(recorded) ? normalisedPathForm(info.installLocation) : std::nullopt;
    auto insideRecorded = [&](const std::string& folder) {
        const auto form = recordedForm ? normalisedPathForm(folder) : std::nullopt;
        return form && pathFormWithin(*form, *recordedForm);
    };
    auto usable = [&](const std::string& folder) {
        return !folder.empty() && (insideRecorded(folder) || !heldByOthers ||
                                   !isAnotherEntrysFolder(folder, *heldByOthers, info.orgPath));
    };
    if (!info.installLocation.empty()) {
        const std::string parent = parentFolder(info.installLocation);
        if (!parent.empty()) {
            std::string sibling = findSiblingInstallDir(parent, info);
            if (usable(sibling)) {
                guess = true;
                return sibling;
            }
        }
    }
    if (!isWindowsUpdateEntry(info)) {
        std::string found = findExeOnDisk(info);
        if (usable(found)) {
            guess = true;
            return found;
        }
    }
    return {};
}
