// Where a removed program leaves things behind, and which of it is beyond
// doubt the program's own: folders named after it or its vendor in the data
// folders and Start menus, desktop shortcuts, and the folders its key records.
#pragma once

#include <string>
#include <vector>

#include "engine/other_programs.h"
#include "engine/software_info.h"

// The existing, unprotected, distinct leftover paths of the entry, in the
// order found, each as the folder it names (namedPath); empty unless the
// entry is a leftover entry or force is set. others: what the machine holds
// besides the entries whose leftovers are judged (otherPrograms). A path goes
// only on evidence that it is the entry's own, never when it holds what is
// evidently another's (holdsAnothers), lies where the program does not look
// (isLookedAt) or in the user's own folders (a desktop shortcut named after
// the program aside). Names tie by folderNameTiesTo, against the entry's name
// as the registry gives it (without the version the list adds) and its key's
// name (unless that is a product code):
// - the folders and desktop shortcuts named after that name, unless another
//   entry bears it (borneByAnother);
// - the folders named after its publisher: vendor's folders (below);
// - each folder the key recorded as InstallLocation when the entry was read or
//   records now (variables expanded): when its own name ties, or it lies in a
//   folder whose name ties; a vendor's folder (below) when it is named after
//   the publisher or after the beginning of the entry's name; a folder of any
//   other name only when it holds no program (holdsProgram);
// - the folder of the entry's icon file and of its uninstaller, when that file
//   lies outside the user's own folders and is no setup program: when its own
//   name ties and no other entry bears it, or it lies in a folder whose name
//   ties; a vendor's folder when it is named so.
// A vendor's folder goes whole only when nobody else bears its name and every
// folder and shortcut in it ties to the entries leaving with this one (loose
// files are then the vendor's); otherwise the entry's own child in it goes:
// "<vendor>\<name>" or "<vendor>\<name without the vendor's words>", also as a
// shortcut, unless another entry bears that name.
// A folder the program only inferred (a sibling folder named like it, where
// the disk search found its executable, its uninstaller's folder taken for the
// install folder) is never evidence.
std::vector<std::string> residualCandidates(const SoftwareInfo& sw, bool force, const OtherPrograms& others);

// The shell folder with that CSIDL number, or "".
std::string shellFolderPath(int csidl);
// The CSIDL numbers of the shell folders the leftover search looks in.
std::vector<int> leftoverShellFolders();

// Appends path when it is not empty, not protected, not yet listed and exists.
void addExistingPath(std::vector<std::string>& list, const std::string& path);

// Whether a folder holds a program anywhere inside it (an .exe, .dll or .com
// file at any depth; links are not followed). A folder that cannot be listed
// to its end, or holds more than can be looked through, counts as holding one.
bool holdsProgram(const std::string& folder);
