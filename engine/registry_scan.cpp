#include "engine/registry_scan.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "engine/ascii_case.h"
#include "engine/registry_read.h"
#include "engine/text_conversion.h"
#include "platform/registry.h"

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The last component of a Windows path, trailing separators and blanks left
// out ("C:\Apps\Tool\ " gives "Tool"); "" when the path is only a root.
std::string windowsFileName(std::string path) {
    while (!path.empty() && std::string_view("\\/ \t").find(path.back()) != std::string_view::npos) path.pop_back();
    size_t sep = path.find_last_of("\\/");
    if (sep != std::string::npos) {
        // "\\server" alone is a root name, not a file name.
        if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') &&
            sep < 2)
            return {};
        return path.substr(sep + 1);
    }
    if (path.size() >= 2 && path[1] == ':') return path.substr(2);
    return path;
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
    std::unordered_set<std::string> keysSeen, namesSeen;
    for (const auto& root : uninstallRoots()) {
        std::vector<SoftwareInfo> records;
        enumerateUninstallKey(root.hive, root.path, records);
        for (auto& record : records) {
            size_t slash = record.regPath.rfind('\\');
            std::string key = slash == std::string::npos ? record.regPath : record.regPath.substr(slash + 1);
            if (!keysSeen.insert(std::move(key)).second) continue;
            if (!namesSeen.insert(asciiLower(record.displayName)).second) continue;
            if (record.displayName.empty()) continue;  // nameless records are dropped
            kept.push_back(std::move(record));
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
