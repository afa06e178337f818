/*
 * Walks each Uninstall root through forEachUninstallEntry, which hands over each subkey already
 * opened, and reads that entry's values through the open key, so no key is opened twice; unlike
 * scanInstalledSoftware, nothing is merged or sorted.
 */
#include "engine/recorded_entries.h"

#include "engine/registry_read.h"
#include "engine/registry_scan.h"

std::vector<SoftwareInfo> readRecordedEntries() {
    std::vector<SoftwareInfo> entries;
    for (const UninstallRoot& root : uninstallRoots()) {
        forEachUninstallEntry(root, [&](const std::string& orgPath, const RegistryKey* key) {
            // A subkey that cannot be opened yields no record.
            if (!key) return;
            SoftwareInfo entry;
            entry.hive = root.hive;
            entry.orgPath = orgPath;
            // Drops the hive prefix: "HKEY_LOCAL_MACHINE\SOFTWARE\X" gives "SOFTWARE\X", and a
            // prefix alone gives "".
            entry.regPath = orgPath.substr(orgPath.find('\\') + 1);
            entry.displayName = readRegString(*key, L"DisplayName");
            entry.installLocation = readRegString(*key, L"InstallLocation");
            entry.displayIcon = readRegString(*key, L"DisplayIcon");
            entry.uninstallString = readRegString(*key, L"UninstallString");
            entry.publisher = readRegString(*key, L"Publisher");
            entries.push_back(std::move(entry));
        });
    }
    return entries;
}
