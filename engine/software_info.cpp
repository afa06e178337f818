#include "engine/software_info.h"

#include "engine/registry_scan.h"

SoftwareInfo::SoftwareInfo(const std::string& fullKeyPath)
    : regPath(fullKeyPath), orgPath(fullKeyPath), hive(platform::kHkeyLocalMachine) {
    static const std::string kCurrentUser = "HKEY_CURRENT_USER\\";
    static const std::string kLocalMachine = "HKEY_LOCAL_MACHINE\\";
    if (fullKeyPath.rfind(kCurrentUser, 0) == 0) {
        hive = platform::kHkeyCurrentUser;
        regPath = fullKeyPath.substr(kCurrentUser.size());
    } else if (fullKeyPath.rfind(kLocalMachine, 0) == 0) {
        regPath = fullKeyPath.substr(kLocalMachine.size());
    }
    size_t slash = fullKeyPath.find_last_of("\\/");
    std::string key = slash == std::string::npos ? std::string() : fullKeyPath.substr(slash + 1);
    displayName = resolveDisplayName(hive, regPath, key);
}
