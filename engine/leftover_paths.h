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
// besides the entries whose leftovers are judged (otherPrograms). Only names
// are evidence: a path goes only when its own name says it is the entry's, and
// nothing says it could be anyone else's: it holds nothing evidently another's
// (holdsAnothers), lies where the program looks (isLookedAt) and outside the
// user's own folders (a desktop shortcut named after the program aside), and
// its name is no generic name (isGenericName) and borne by no other entry
// (borneByAnother). Names tie by folderNameTiesTo, against the entry's name as
// the registry gives it (without the version the list adds) and its key's name
// (unless that is a product code):
// - the folders and desktop shortcuts named after that name, also without the
//   version that ends it (unless that leaves the publisher's name);
// - the folders named after its publisher, also without its legal form:
//   vendor's folders (below), never a desktop shortcut;
// - each folder the key recorded as InstallLocation when the entry was read or
//   records now (variables expanded), and the folder of the entry's icon file
//   and of its uninstaller (when that file lies outside the user's own folders
//   and is no setup program), on the same terms: when its own name ties, it is
//   the entry's own child in a vendor's folder, or it lies in a folder whose
//   name ties; a vendor's folder (below) when it is named after the publisher
//   or the beginning of the entry's name. A folder of any other name is never
//   the entry's, whatever it holds, nor one whose name ends in a blank or a dot
//   (written without a separator after it, it names another folder).
// A vendor's folder goes whole only when nobody else bears its name and it
// holds nothing else: every item in it is a folder or shortcut that ties to
// the entries leaving with this one and that nobody else bears. Otherwise the
// entry's own child in it goes: "<vendor>\<name>" or "<vendor>\<name without
// the vendor's words>", each also without its version, also as a shortcut.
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

// Whether a folder holds a program anywhere inside it (an .exe, .dll, .com or
// .sys file at any depth, or a link so named; linked folders are not looked
// into). A folder that cannot be listed to its end, or holds more than can be
// looked through, counts as holding one.
bool holdsProgram(const std::string& folder);
