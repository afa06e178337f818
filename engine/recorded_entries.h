// Every entry the Uninstall keys hold right now, read afresh for the values
// that tell which folders and names are its own: named or nameless, listed or dropped
// from the list as another's twin.
#pragma once

#include <vector>

#include "engine/software_info.h"

// One record per subkey of every Uninstall root the scan visits (both hives,
// the machine's 32-bit view too), in root and enumeration order, each with
// orgPath, regPath and hive as the scan names them and DisplayName,
// InstallLocation, DisplayIcon, UninstallString and Publisher as recorded;
// nothing else is read.
std::vector<SoftwareInfo> readRecordedEntries();
