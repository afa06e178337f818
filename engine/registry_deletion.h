// Deleting an entry's Uninstall key, through an elevated reg.exe when a
// machine-wide key refuses this process.
#pragma once

#include <string>

#include "platform/types.h"

// Deletes the key with its subkeys and values; true when it is gone.
bool deleteRegistryKey(platform::RegHandle hive, const std::string& subKey);

// Runs the system's reg.exe elevated to delete the key; true when it ended
// with exit code 0. A key name holding a double quote is refused.
bool deleteRegistryKeyElevated(platform::RegHandle hive, const std::string& subKey);
