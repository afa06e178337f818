// Where a removed program leaves things behind: folders named after it or
// its publisher in the data folders and Start menus, desktop shortcuts, and
// its install folder.
#pragma once

#include <string>
#include <vector>

#include "engine/entry_folders.h"
#include "engine/software_info.h"

// The existing, unprotected, distinct leftover paths of the entry, in the
// order found; empty unless the entry is a leftover entry or force is set.
// Folders are named after the entry's name as the registry gives it (without
// the version the list adds) and its publisher. others: what the machine's
// other entries hold (otherEntries). No folder named after one of their
// publishers (compared as comparablePublisher) is offered, nor any path that
// is, lies inside or holds one of their own folders. The install folder is offered when the entry
// names it itself (its icon's or uninstaller's folder, or the InstallLocation
// its key holds), or when its own name ties it to the entry
// (folderNameTiesTo): a folder only guessed is never offered.
std::vector<std::string> residualCandidates(const SoftwareInfo& sw, bool force, const OtherEntries& others = {});

// The shell folder with that CSIDL number, or "".
std::string shellFolderPath(int csidl);

// Appends path when it is not empty, not protected, not yet listed and exists.
void addExistingPath(std::vector<std::string>& list, const std::string& path);
