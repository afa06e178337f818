#include "engine/registry_scan.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/ascii_case.h"
#include "engine/command_line.h"
#include "engine/program_hints.h"
#include "engine/path_text.h"
#include "engine/registry_read.h"
#include "engine/text_conversion.h"
#include "platform/registry.h"

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The last component of a Windows path, trailing separators and blanks left
// out ("C:\Apps\Tool\ " gives "Tool"); "" when the path is only a root.
std::string windowsFileName(const std::string& path) {
    const std::string folder = withoutTrailingSeparators(path);
    // "\\server" alone is a root name, not a file name; "C:name" names name.
    if (isNetworkPath(folder) && folder.find_first_of("\\/", 2) == std::string::npos) return {};
    if (folder.size() >= 2 && folder[1] == ':' && folder.find_first_of("\\/") == std::string::npos)
        return folder.substr(2);
    return lastComponent(folder);
}

// Rule 3: "{GUID}_Name_With_Underscores" gives "Name With Underscores".
std::string nameAfterGuidPrefix(const std::string& key) {
    if (key.empty() || key[0] != '{') return {};
    size_t close = key.find('}');
    if (close == std::string::npos || close + 1 >= key.size() || key[close + 1] != '_') return {};
    std::string candidate = key.substr(close + 2);
    std::replace(candidate.begin(), candidate.end(), '_', ' ');
    if (candidate.empty() || candidate == "is1" || candidate.find('.') != std::string::npos ||
        candidate.find_first_not_of(' ') == std::string::npos)
        return {};
    return candidate;
}

// The name rules over one entry's values; read(name) answers a string value.
template <typename Read>
std::string resolveName(Read read, const std::string& key) {
    const std::string displayName = read(L"DisplayName");
    if (isUsableName(displayName)) return displayName;
    for (const wchar_t* alternative : {L"QuietDisplayName", L"BundleName", L"ParentDisplayName"}) {
        std::string name = read(alternative);
        if (isUsableName(name)) return name;
    }
    if (std::string name = nameAfterGuidPrefix(key); !name.empty()) return name;
    if (std::string location = read(L"InstallLocation"); !location.empty()) {
        std::string folder = windowsFileName(location);
        if (!folder.empty() && folder != "/" && folder != "\\") return folder;
    }
    const std::string publisher = read(L"Publisher");
    const std::string version = read(L"DisplayVersion");
    const std::string withVersion = version.empty() ? "" : " " + version;
    if (std::string kb = kbNumberFromKey(key); !kb.empty())
        return "Windows Update (" + kb + ")" + withVersion + (publisher.empty() ? "" : " - " + publisher);
    if (size_t is1 = key.find("_is1"); is1 != std::string::npos) {
        std::string base = key.substr(0, is1);
        if (isGuidKey(base))
            return "System Component" + (publisher.empty() ? "" : " (" + publisher + ")") + withVersion;
        return base;
    }
    if (size_t display = key.find("_Display."); display != std::string::npos)
        return "Display " + key.substr(display + 9) + (publisher.empty() ? "" : " (" + publisher + ")");
    if (isGuidKey(key)) return (publisher.empty() ? "System Component" : publisher + " Component") + withVersion;
    if (isUsableName(key)) return key;
    return displayName.empty() ? "(Unknown)" : displayName;
}

// Whether the entry's program is on the disk: its uninstaller's or its icon's
// file exists.
bool programIsThere(const SoftwareInfo& record) {
    const std::string uninstaller = extractExePath(readRegString(record.hive, record.regPath, "UninstallString"));
    if (uninstaller.find_first_of("\\/") != std::string::npos && isFile(utf8ToWide(uninstaller))) return true;
    const std::string icon = exePathFromDisplayIcon(readRegString(record.hive, record.regPath, "DisplayIcon"));
    return !icon.empty() && isFile(utf8ToWide(icon));
}

}  // namespace

const std::vector<UninstallRoot>& uninstallRoots() {
    static const std::vector<UninstallRoot> roots = {
        {platform::kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {platform::kHkeyCurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {platform::kHkeyLocalMachine, "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    };
    return roots;
}


bool isUsableName(const std::string& text) { return !text.empty() && text.find("${") == std::string::npos; }

std::string kbNumberFromKey(const std::string& key) {
    size_t pos = key.find(".KB");
    if (pos == std::string::npos) return {};
    size_t start = pos + 1, end = start;
    while (end < key.size()) {
        unsigned char c = static_cast<unsigned char>(key[end]);
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) break;
        ++end;
    }
    return key.substr(start, end - start);
}

bool isGuidKey(const std::string& text) {
    if (text.size() < 36) return false;
    std::string counted = text;
    if (text[0] == '{') {
        size_t close = text.find('}');
        if (close == std::string::npos) return false;
        counted = text.substr(1, close - 1);
    }
    if (counted.size() != 36) return false;
    for (size_t i = 0; i < counted.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? counted[i] != '-' : !isHex(counted[i])) return false;
    }
    return true;
}

std::string resolveDisplayName(platform::RegHandle hive, const std::string& regPath, const std::string& key) {
    return resolveName([&](const wchar_t* value) { return readRegString(hive, regPath, wideToUtf8(value)); }, key);
}

std::string resolveDisplayName(const RegistryKey& entry, const std::string& key) {
    return resolveName([&](const wchar_t* value) { return readRegString(entry, value); }, key);
}

void forEachUninstallEntry(const UninstallRoot& root,
                           const std::function<void(const std::string& orgPath, const RegistryKey* entry)>& visit) {
    const std::wstring rootPath = utf8ToWide(root.path);
    const RegistryKey key(root.hive, rootPath);
    if (!key.isOpen()) return;
    const std::string prefix = root.hive == platform::kHkeyCurrentUser ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\";
    wchar_t name[512];
    for (std::uint32_t index = 0;; ++index) {
        std::uint32_t units = 512;
        if (platform::regEnumKey(key.handle(), index, name, &units) != platform::kErrorSuccess) break;
        const std::wstring subkey(name, units);
        // The entry's values are read through one key, opened below the root:
        // it shares the root's view of the hive.
        const RegistryKey entry(key.handle(), subkey);
        visit(prefix + wideToUtf8(rootPath + L"\\" + subkey), entry.isOpen() ? &entry : nullptr);
    }
}

void enumerateUninstallKey(platform::RegHandle hive, const std::string& rootPath, std::vector<SoftwareInfo>& out) {
    forEachUninstallEntry({hive, rootPath.c_str()}, [&](const std::string& orgPath, const RegistryKey* entry) {
        // A name that is no UTF-8 text leaves the hive's prefix alone: the
        // record reads its values by the (empty) key path, as every later
        // read of it does.
        if (entry && orgPath.back() != '\\')
            out.emplace_back(orgPath, *entry);
        else
            out.emplace_back(orgPath);
    });
}

std::vector<SoftwareInfo> scanInstalledSoftware() {
    std::vector<SoftwareInfo> kept;
    std::vector<signed char> programThere;  // per kept record: 1, 0, -1 not looked at
    // Key name -> index in kept of the record kept under it; none when that
    // record was nameless and dropped.
    std::unordered_map<std::string, std::optional<size_t>> keysSeen;
    std::unordered_map<std::string, size_t> keptByName;  // ASCII-lower-cased name -> index in kept
    // Of two twins, the one whose program is there wins, else the one kept
    // first. Only such twins cost a look at the disk.
    auto keepLiveTwin = [&](size_t index, SoftwareInfo& record) {
        signed char& there = programThere[index];
        if (there < 0) there = programIsThere(kept[index]) ? 1 : 0;
        if (there == 0 && programIsThere(record)) {
            kept[index] = std::move(record);
            there = 1;
        }
    };
    for (const auto& root : uninstallRoots()) {
        std::vector<SoftwareInfo> records;
        enumerateUninstallKey(root.hive, root.path, records);
        for (auto& record : records) {
            size_t slash = record.regPath.rfind('\\');
            std::string key = slash == std::string::npos ? record.regPath : record.regPath.substr(slash + 1);
            const auto [seen, firstKey] = keysSeen.try_emplace(std::move(key));
            if (!firstKey) {
                // One key name in two roots (an installer's own key, written
                // for the machine and again for one user): twins too, as long
                // as the later one bears the same name.
                if (seen->second && asciiLower(record.displayName) == asciiLower(kept[*seen->second].displayName))
                    keepLiveTwin(*seen->second, record);
                continue;
            }
            if (record.displayName.empty()) continue;  // nameless records are dropped
            const auto [named, first] = keptByName.emplace(asciiLower(record.displayName), kept.size());
            if (first) {
                seen->second = kept.size();
                kept.push_back(std::move(record));
                programThere.push_back(-1);
                continue;
            }
            // Twins of one name (a program reinstalled for one user leaves the
            // machine-wide entry behind).
            seen->second = named->second;
            keepLiveTwin(named->second, record);
        }
    }
    // Sorted through an index, so that each record moves once. std::string
    // compares as unsigned bytes (char_traits<char>::lt), without locale; the
    // names are distinct, so the order is total.
    std::vector<size_t> order(kept.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return kept[a].displayName < kept[b].displayName; });
    std::vector<SoftwareInfo> result;
    result.reserve(kept.size());
    for (size_t i : order) result.push_back(std::move(kept[i]));
    return result;
}
