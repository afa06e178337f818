// The one place where leftovers are deleted: what may go is decided afresh
// when the deletion runs, by the rules that made the list the user saw.
#pragma once

#include <string>
#include <vector>

#include "engine/path_deletion.h"
#include "engine/software_info.h"

// Deletes the shown paths that are still the leaving entries' leftovers, and
// reports each shown path's outcome in order. leaving: the entries whose
// leftovers go (as the flow showed them); shownPaths: the paths the flow
// showed for them; list: the window's entries. The machine is read afresh
// (otherEntries: every Uninstall entry, Windows Installer's records, the
// running programs) and each leaving entry's leftovers derived again
// (residualCandidates); a shown path that is no longer among them is refused
// (R5 in detection.log), unless it is gone (then it counts as missing), and so is a protected one or one that now holds
// another's (deletePaths). A leaving entry whose key records another program
// now (its uninstaller or icon changed since it was shown: registered again
// meanwhile) is no longer leaving: what it records is another's.
PathDeletionReport deleteLeftovers(const std::vector<SoftwareInfo>& leaving, const std::vector<std::string>& shownPaths,
                                   const std::vector<SoftwareInfo>& list);
