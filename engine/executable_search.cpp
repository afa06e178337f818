/*
 * Guesses where an entry's program lives by looking for a file named after a stem taken from its
 * icon, its uninstaller's folder or a vendor keyword, with ".exe" added. Likely roots on the
 * entry's drive are walked first, then the other fixed drives, all under one time budget and a
 * depth limit. Each result, misses included, is cached per stem for the life of the process, and a
 * cached folder is checked on disk again before use. The walk stops on a match, on cancellation or
 * at the deadline, and never enters links or junctions.
 */
#include "engine/executable_search.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/generic_names.h"
#include "engine/program_hints.h"
#include "engine/path_text.h"
#include "engine/scan_cancel.h"
#include "engine/text_conversion.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/types.h"
#include "platform/user.h"
#include "platform/volumes.h"

namespace {

// The root is at depth 0 and only folders below depth 3 are entered, so folders down to three
// levels under the root are listed: Program Files\A\B\C\x.exe is still found.
constexpr int kSearchDepth = 3;
// One deadline covers every root of a single findExeOnDisk call, the other drives included.
constexpr auto kSearchBudget = std::chrono::milliseconds(2500);
// Cancellation and the clock are looked at once every 64 entries, so a walk can run a little past
// its deadline.
constexpr unsigned kEntriesBetweenChecks = 64;
constexpr std::uint32_t kUserNameUnits = 256;
constexpr std::uint32_t kDriveStringUnits = 511;

// Only names of subfolders met during a walk are compared against this list; a root such as
// ...\Users\name\AppData\Local is walked even though "users" is on it.
const wchar_t* const kSkippedFolders[] = {
    L"windows", L"winsxs", L"programdata", L"$recycle.bin", L"system volume information", L"perflogs", L"recovery",
    L"config.msi", L"users", L"intel", L"amd", L"nvidia", L"docker", L"node_modules", L".git", L"recycled",
    L"recycler", L"dumps", L"temp", L"tmp"};

// Stem -> folder found (possibly ""), for the life of the process; the mutex is
// held for lookups and stores only, never while a search runs.
struct SearchCache {
    std::mutex mutex;
    std::map<std::string, std::string> folders;
};

SearchCache& searchCache() {
    static SearchCache cache;
    return cache;
}

// Only lower-case a–z count as letters here.
bool hasAsciiLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The folder of a file named target below root, or "".
std::string searchRoot(const std::wstring& root, const std::wstring& target,
                       std::chrono::steady_clock::time_point deadline) {
    std::string found;
    auto match = [&](const std::wstring& path) {
        // Both sides are lower-case, since findExeOnDisk lowers the target; a folder with the
        // target's name fails isFile, and the walk goes on.
        if (asciiLower(lastComponent(path)) != target) return false;
        if (!isFile(path)) return false;
        found = wideToUtf8(parentFolder(path));
        return true;
    };
    boundedDirSearch(root, kSearchDepth, match, deadline, isSkippedFolder);
    return found;
}

// Whether the folder a search found still holds the file it was found by.
bool stillHolds(const std::string& folder, const std::wstring& target) {
    return isFile(joinPath(utf8ToWide(folder), target));
}

// The drive strings come back as "C:\", "D:\", ... each ended by a null; the buffer has one unit
// more than the size passed, so a final null is always there.
std::vector<std::wstring> logicalDriveRoots() {
    std::vector<wchar_t> buffer(kDriveStringUnits + 1, L'\0');
    std::vector<std::wstring> roots;
    if (platform::getLogicalDriveStrings(kDriveStringUnits, buffer.data()) == 0) return roots;
    // Each step moves past the root just added and its terminating null.
    for (const wchar_t* p = buffer.data(); *p && p < buffer.data() + kDriveStringUnits; p += roots.back().size() + 1)
        roots.emplace_back(p);
    return roots;
}

}  // namespace

bool isSkippedFolder(const std::wstring& name) {
    const std::wstring lowered = asciiLower(name);
    return std::find(std::begin(kSkippedFolders), std::end(kSkippedFolders), lowered) != std::end(kSkippedFolders);
}

bool boundedDirSearch(const std::wstring& root, int maxDepth, const std::function<bool(const std::wstring&)>& match,
                      std::chrono::steady_clock::time_point deadline,
                      const std::function<bool(const std::wstring&)>& skip) {
    // Only folders of fixed drives are walked: never a network path, a
    // removable or optical drive, nor a path without a drive letter.
    if (root.size() < 2 || root[1] != L':' || !onFixedDrive(root)) return false;
    if (!isFolder(root)) return false;
    std::vector<std::pair<std::wstring, int>> stack{{root, 0}};
    unsigned long long counted = 0;
    while (!stack.empty()) {
        // Taking folders from the back of the stack makes the walk depth-first.
        auto [folder, depth] = std::move(stack.back());
        stack.pop_back();
        platform::DirectoryListing listing(folder);
        for (platform::FindData entry; listing.next(&entry);) {
            const std::wstring path = joinPath(folder, entry.fileName);
            if (match(path)) return true;
            if (++counted % kEntriesBetweenChecks == 0) {
                if (scanCancelRequested.load(std::memory_order_relaxed)) return false;
                if (std::chrono::steady_clock::now() > deadline) return false;
            }
            // A junction or link may lead anywhere, even back up the tree: never entered.
            const bool plainFolder = (entry.attributes & platform::kFileAttributeDirectory) &&
                                     !(entry.attributes & platform::kFileAttributeReparsePoint);
            if (depth < maxDepth && plainFolder && (!skip || !skip(entry.fileName)))
                stack.emplace_back(path, depth + 1);
        }
    }
    return false;
}

std::string primaryExeName(const SoftwareInfo& info) {
    const std::string iconExe = exePathFromDisplayIcon(info.displayIcon);
    if (!iconExe.empty()) {
        std::string stem = lastComponent(iconExe);
        stem = stem.substr(0, stem.rfind('.'));
        // An icon file ...\dpp.exe gives the stem "dpp"; a name without a dot stays whole, because
        // rfind yields npos and substr then keeps everything.
        if (stem.size() >= 2 && !isGenericStem(stem)) return stem;
    }
    const std::string uninstallerDir = installDirFromUninstallString(info.uninstallString);
    if (!uninstallerDir.empty()) {
        std::string folderName = lastComponent(uninstallerDir);
        if (folderName.size() >= 2 && !isGenericStem(folderName)) return folderName;
    }
    // Last resort: the first vendor keyword that holds a letter and is not generic.
    for (const auto& keyword : vendorKeywords(info, info.publisher))
        if (hasAsciiLetter(keyword) && !isGenericStem(keyword)) return keyword;
    return {};
}

std::string findExeOnDisk(const SoftwareInfo& info) {
    const std::string name = primaryExeName(info);
    if (name.empty()) return {};
    SearchCache& cache = searchCache();
    const std::wstring target = asciiLower(utf8ToWide(name) + L".exe");
    std::optional<std::string> cached;
    {
        // The lock covers only the lookup, so two calls for the same stem may both search; the
        // later store wins.
        std::lock_guard lock(cache.mutex);
        auto hit = cache.folders.find(name);
        if (hit != cache.folders.end()) cached = hit->second;
    }
    // A folder found before that is gone since (or no longer holds the
    // program) is searched for again: a removed folder is nobody's install folder.
    if (cached && (cached->empty() || stillHolds(*cached, target))) return *cached;

    // The drive comes from the first value that starts with a letter and a colon: "D:\Tools" gives
    // "D:", while a quoted value such as "\"D:\..." has no colon at index 1 and leaves C:.
    std::wstring drive = L"C:";
    for (const std::string* source : {&info.installLocation, &info.displayIcon, &info.uninstallString})
        if (source->size() >= 2 && (*source)[1] == ':') {
            drive = utf8ToWide(source->substr(0, 2));
            break;
        }
    // Roots are walked in order and the first one with a hit wins: both Program Files folders, the
    // user's local and roaming AppData, the folder above the install folder, and the drive root
    // last.
    std::vector<std::wstring> roots = {drive + L"\\Program Files", drive + L"\\Program Files (x86)"};
    if (auto user = platform::getUserName(kUserNameUnits)) {
        roots.push_back(drive + L"\\Users\\" + *user + L"\\AppData\\Local");
        roots.push_back(drive + L"\\Users\\" + *user + L"\\AppData\\Roaming");
    }
    if (!info.installLocation.empty()) {
        const std::string parent = parentFolder(info.installLocation);
        if (!parent.empty()) roots.push_back(utf8ToWide(parent));
    }
    roots.push_back(drive + L"\\");

    const auto deadline = std::chrono::steady_clock::now() + kSearchBudget;
    std::string found;
    for (const auto& root : roots) {
        found = searchRoot(root, target, deadline);
        if (!found.empty()) break;
    }
    // Other fixed drives are walked only when nothing was found, no cancel was asked and time is
    // left; the entry's own drive is skipped because its root was already walked.
    if (found.empty() && !scanCancelRequested.load(std::memory_order_relaxed) &&
        std::chrono::steady_clock::now() < deadline) {
        const std::wstring home = asciiLower(drive + L"\\");
        for (const auto& root : logicalDriveRoots()) {
            if (asciiLower(root) == home || platform::getDriveType(root) != platform::kDriveFixed) continue;
            found = searchRoot(root, target, deadline);
            if (!found.empty()) break;
        }
    }

    std::lock_guard lock(cache.mutex);
    // A miss is stored as well, one cut short by cancellation or the deadline included, so later
    // calls for this stem return "" without searching.
    cache.folders[name] = found;
    return found;
}
