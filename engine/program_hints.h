// What an Uninstall entry tells of where its program lies and what its files
// are called: the executable its DisplayIcon names, the folder of its
// uninstaller, and the words its folder may be named by. Both the
// install-folder inference and the executable search start from these.
#pragma once

#include <string>
#include <vector>

#include "engine/software_info.h"

// The folder of the uninstaller named at the start of the command, when that
// file exists and does not lie in the Windows system folders; else "".
std::string installDirFromUninstallString(const std::string& uninstallString);

// The ".exe" (or ".EXE") path in the file a DisplayIcon value names
// (displayIconFile); "" when it names none.
std::string exePathFromDisplayIcon(const std::string& displayIcon);

// The lower-cased words a program's folder may be named by: its name, its
// brand's usual folder names and its publisher.
std::vector<std::string> vendorKeywords(const SoftwareInfo& info, const std::string& publisher);
void addKeyword(std::vector<std::string>& keywords, const std::string& text);
