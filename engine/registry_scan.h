// The list of installed programs: one record per subkey of the three
// Uninstall keys, named, merged and sorted.
#pragma once

#include <functional>

#include <string>
#include <vector>

#include "engine/registry_read.h"
#include "engine/software_info.h"

// One Uninstall root: a hive and the key path below it.
struct UninstallRoot {
    platform::RegHandle hive;
    const char* path;
};

// The roots the scan visits, in its order: the machine's, the current user's
// and the machine's 32-bit view, each named as its entries' key paths name it.
const std::vector<UninstallRoot>& uninstallRoots();

// Calls visit for every subkey of root, in the registry's order, with the
// entry's full key path as the list's orgPath names it and the subkey opened
// below the root (nullptr when it cannot be opened). A subkey whose name is
// no UTF-8 text has the hive's prefix alone as its path.
void forEachUninstallEntry(const UninstallRoot& root,
                           const std::function<void(const std::string& orgPath, const RegistryKey* entry)>& visit);

// Every entry of the Uninstall keys (machine, current user, 32-bit view),
// nameless ones dropped, sorted byte-wise by name. Of two with the same
// subkey name the first is kept; of two with names equal but for ASCII case,
// one whose program is there (its uninstaller or icon file exists) before
// one whose files are gone, else the first.
std::vector<SoftwareInfo> scanInstalledSoftware();

// Appends one record per subkey of one Uninstall root.
void enumerateUninstallKey(platform::RegHandle hive, const std::string& rootPath, std::vector<SoftwareInfo>& out);

// The name shown for an entry: DisplayName, its alternatives, or a name made
// from the subkey name, install folder, publisher and version.
std::string resolveDisplayName(platform::RegHandle hive, const std::string& regPath, const std::string& key);
// The same through the entry's open key.
std::string resolveDisplayName(const RegistryKey& entry, const std::string& key);

bool isUsableName(const std::string& text);
std::string kbNumberFromKey(const std::string& key);
bool isGuidKey(const std::string& text);
