// The uninstall of one program.
#pragma once

#include <QString>

#include "engine/software_info.h"

// The product's own Uninstall key, below HKEY_CURRENT_USER.
inline constexpr char kProductUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Talvoran";

// Whether the entry is the product's own (compared exactly).
bool isProductEntry(const SoftwareInfo& sw);
