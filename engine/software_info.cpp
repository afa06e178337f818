/*
 * Builds an entry from a full Uninstall key path: the hive prefix decides hive and regPath, the
 * text after the last separator is the subkey name, and the display name is resolved from those.
 */
#include "engine/software_info.h"

#include "engine/registry_scan.h"

namespace {

// hive and regPath from the full key path's hive prefix; returns the subkey
// name, the text after the path's last separator.
std::string splitFullKeyPath(const std::string& fullKeyPath, platform::RegHandle& hive, std::string& regPath) {
    static const std::string kCurrentUser = "HKEY_CURRENT_USER\\";
    static const std::string kLocalMachine = "HKEY_LOCAL_MACHINE\\";
    // A path under neither prefix keeps the whole text as regPath and the local machine hive set
    // by the constructors. E.g. HKEY_CURRENT_USER\Software\X\Foo gives the current-user hive,
    // regPath Software\X\Foo and key Foo.
    if (fullKeyPath.rfind(kCurrentUser, 0) == 0) {
        hive = platform::kHkeyCurrentUser;
        regPath = fullKeyPath.substr(kCurrentUser.size());
    } else if (fullKeyPath.rfind(kLocalMachine, 0) == 0) {
        regPath = fullKeyPath.substr(kLocalMachine.size());
    }
    size_t slash = fullKeyPath.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : fullKeyPath.substr(slash + 1);
}

}  // namespace

SoftwareInfo::SoftwareInfo(const std::string& fullKeyPath)
    : regPath(fullKeyPath), orgPath(fullKeyPath), hive(platform::kHkeyLocalMachine) {
    const std::string key = splitFullKeyPath(fullKeyPath, hive, regPath);
    displayName = resolveDisplayName(hive, regPath, key);
}

SoftwareInfo::SoftwareInfo(const std::string& fullKeyPath, const RegistryKey& entryKey)
    : regPath(fullKeyPath), orgPath(fullKeyPath), hive(platform::kHkeyLocalMachine) {
    const std::string key = splitFullKeyPath(fullKeyPath, hive, regPath);
    displayName = resolveDisplayName(entryKey, key);
}
