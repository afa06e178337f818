#include "engine/installer_folders.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/ascii_case.h"
#include "engine/entry_folders.h"
#include "engine/folder_size.h"
#include "engine/installer_records.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"
#include "engine/text_conversion.h"

namespace {

// The components of a comparable folder.
std::vector<std::string> components(const std::string& comparable) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= comparable.size()) {
        size_t end = comparable.find('\\', start);
        if (end == std::string::npos) end = comparable.size();
        if (end > start) parts.push_back(comparable.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The deepest folder that holds every folder of the list, as the first one
// writes it; "" for an empty list.
std::string commonFolder(const std::vector<std::string>& folders) {
    if (folders.empty()) return {};
    const std::string first = withoutTrailingSeparators(folders.front());
    std::vector<std::string> common = components(comparableFolder(first));
    for (const std::string& folder : folders) {
        const std::vector<std::string> parts = components(comparableFolder(folder));
        size_t n = 0;
        while (n < common.size() && n < parts.size() && common[n] == parts[n]) ++n;
        common.resize(n);
    }
    if (common.empty()) return {};
    // The same components of the first folder as written: its text up to the
    // separator after the last of them.
    size_t end = 0;
    for (size_t kept = 0; kept < common.size(); ++kept) {
        while (end < first.size() && (first[end] == '\\' || first[end] == '/')) ++end;
        while (end < first.size() && first[end] != '\\' && first[end] != '/') ++end;
    }
    return first.substr(0, end);
}

// The entry's folder becomes folder, with its bytes unless the entry states
// its size (EstimatedSize).
void takeFolder(SoftwareInfo& info, std::string folder, std::uint32_t estimatedSize) {
    info.installLocation = std::move(folder);
    info.installLocationInferred = false;
    if (estimatedSize == 0) info.size = ByteSize(static_cast<long double>(folderSizeBounded(info.installLocation)));
}

}  // namespace

std::string InstallerProductFolders::folderOf(const std::string& productCode) {
    std::call_once(read_, [this] {
        const SharedRoots roots;
        for (const InstallerProduct& product : readInstallerProducts()) {
            std::vector<std::string> own;
            for (const std::string& folder : product.folders)
                if (!roots.isSharedRoot(folder) && !roots.inSystemFolders(folder)) own.push_back(folder);
            // A folder whose name ends in a blank or a dot cannot be written as
            // a path Windows opens as that folder ("C:\Apps\Tool " opens C:\Apps\Tool):
            // such a product shows no folder rather than another's.
            if (std::any_of(own.begin(), own.end(), [](const std::string& f) {
                    return !f.empty() && (f.back() == ' ' || f.back() == '.');
                }))
                continue;
            std::string folder = commonFolder(own);
            if (!folder.empty() && !roots.isSharedRoot(folder)) folders_.emplace(asciiLower(product.productCode), folder);
        }
    });
    const auto found = folders_.find(asciiLower(productCode));
    return found == folders_.end() ? std::string() : found->second;
}

void takeInstallerProductFolder(SoftwareInfo& info, InstallerProductFolders& products) {
    if (!info.isWindowsInstaller) return;
    const std::string code = lastComponent(info.regPath);
    if (packedProductCode(code).empty()) return;
    const RegistryKey key(info.hive, info.regPath);
    if (!folderStreamsRead(readRegString(key, L"InstallLocation")).empty()) return;
    std::string folder = products.folderOf(code);
    if (!folder.empty()) takeFolder(info, std::move(folder), readRegDword(key, L"EstimatedSize"));
}

void keepRecordedInstallerFolders(std::vector<SoftwareInfo>& list) {
    // The entries whose recorded folder the detail reader did not keep.
    std::vector<std::pair<SoftwareInfo*, std::string>> recorded;
    for (SoftwareInfo& info : list) {
        if (!info.isWindowsInstaller) continue;
        std::string folder = folderStreamsRead(info.recordedInstallLocation);
        if (!folder.empty() && comparableFolder(folder) != comparableFolder(info.installLocation))
            recorded.emplace_back(&info, std::move(folder));
    }
    if (recorded.empty()) return;
    const SharedRoots roots;
    std::erase_if(recorded, [&](const auto& entry) {
        const std::string& folder = entry.second;
        if (roots.isSharedRoot(folder) || roots.inSystemFolders(folder)) return true;
        const std::wstring wide = utf8ToWide(folder);
        // A network or removable volume is never asked: it may not answer.
        if (isNetworkPath(wide) || (wide.size() >= 2 && wide[1] == L':' && !onFixedDrive(wide))) return true;
        return !isFolder(wide);
    });
    if (recorded.empty()) return;
    const EntryFolders held = foldersHeldOnEvidence(list);
    for (auto& [info, folder] : recorded)
        if (!holdsAnotherEntrysFolder(folder, held, info->orgPath))
            takeFolder(*info, std::move(folder), readRegDword(info->hive, info->regPath, "EstimatedSize"));
}
