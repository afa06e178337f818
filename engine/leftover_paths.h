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
// others: what the machine holds besides the entries whose leftovers are
// judged (otherEntries, read when the list is made and again when it is
// deleted). A path goes only on evidence that it is the entry's own, and
// never when it holds what is evidently another's (holdsAnothers) or lies
// where the program does not look (isLookedAt):
// - folders and desktop shortcuts named after the entry's name as the registry
//   gives it (without the version the list adds) or its publisher, each name
//   only when no other entry bears it (nameBorneBy, against their display
//   names, key names and publishers). A folder named after the publisher is a
//   vendor's folder, which goes only when it is empty or everything in it
//   ties by name to the entry (also with the vendor's words taken off the
//   front of the entry's name: "Northwind\Studio" for "Northwind Studio");
// - the install folder (the list's, or the uninstaller's folder without one)
//   and the InstallLocation the entry's key records now, each when the key
//   records it now (as written or expanded), or when it is the folder of the
//   entry's icon or uninstaller and lies inside (or is) a folder whose name
//   ties to the entry (folderNameTiesTo), or when its own name ties to the
//   entry and no other entry bears that name.
std::vector<std::string> residualCandidates(const SoftwareInfo& sw, bool force, const OtherEntries& others);

// The shell folder with that CSIDL number, or "".
std::string shellFolderPath(int csidl);

// Appends path when it is not empty, not protected, not yet listed and exists.
void addExistingPath(std::vector<std::string>& list, const std::string& path);
