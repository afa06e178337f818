// One program recorded under an Uninstall key.
#pragma once

#include <string>

#include "engine/byte_size.h"
#include "platform/types.h"

class RegistryKey;

struct SoftwareInfo {
    std::string displayName;
    std::string displayVersion;
    std::string installDate;
    std::string installLocation;
    // The InstallLocation value as the entry's key recorded it when it was
    // read (installLocation may be a folder the program inferred instead).
    // Not kept in the list cache.
    std::string recordedInstallLocation;
    std::string uninstallString;
    std::string publisher;
    std::string displayIcon;
    std::string helpLink;
    std::string urlInfoAbout;
    std::string regPath;  // key path below the hive
    std::string orgPath;  // "HKEY_LOCAL_MACHINE\..." or "HKEY_CURRENT_USER\..."
    ByteSize size;
    platform::RegHandle hive = 0;
    bool isRunningTime = false;
    bool isSystemComponent = false;
    bool isWindowsInstaller = false;
    bool isOrphaned = false;
    // installLocation is only a guess: a folder named like the program next to
    // the recorded one, or where the disk search found its executable. Set by
    // the detail reader for its post-pass; not kept in the list cache.
    bool installLocationInferred = false;

    SoftwareInfo() = default;
    // From a full key path as the registry scan enumerates it: sets orgPath,
    // regPath, hive (HKEY_LOCAL_MACHINE unless the path names the current
    // user) and the display name.
    explicit SoftwareInfo(const std::string& fullKeyPath);
    // The same with the entry's key already open: the name's values are read
    // through it.
    SoftwareInfo(const std::string& fullKeyPath, const RegistryKey& entryKey);
};
