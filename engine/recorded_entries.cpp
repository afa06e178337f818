#include "engine/recorded_entries.h"

#include "engine/registry_read.h"
#include "engine/registry_scan.h"
#include "engine/text_conversion.h"
#include "platform/registry.h"

std::vector<SoftwareInfo> readRecordedEntries() {
    std::vector<SoftwareInfo> entries;
    for (const UninstallRoot& root : uninstallRoots()) {
        const std::wstring rootPath = utf8ToWide(root.path);
        const RegistryKey rootKey(root.hive, rootPath);
        if (!rootKey.isOpen()) continue;
        const std::string prefix = root.hive == platform::kHkeyCurrentUser ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\";
        wchar_t name[512];
        for (std::uint32_t index = 0;; ++index) {
            std::uint32_t units = 512;
            if (platform::regEnumKey(rootKey.handle(), index, name, &units) != platform::kErrorSuccess) break;
            const std::wstring subkey(name, units);
            const RegistryKey key(rootKey.handle(), subkey);
            if (!key.isOpen()) continue;
            SoftwareInfo entry;
            entry.hive = root.hive;
            entry.orgPath = entryKeyPath(root.hive, rootPath, subkey);
            entry.regPath = entry.orgPath.substr(prefix.size());
            entry.installLocation = readRegString(key, L"InstallLocation");
            entry.displayIcon = readRegString(key, L"DisplayIcon");
            entry.uninstallString = readRegString(key, L"UninstallString");
            entry.publisher = readRegString(key, L"Publisher");
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}
