// Every byte of an install folder counted once, for the programs whose
// Uninstall entries give no size of their own and whose folders are measured.
#pragma once

#include <vector>

#include "engine/software_info.h"

// After every record's details are read (also after a list cache load): the
// sizes of the records that report no EstimatedSize (read from the registry
// again) so that each keeps only its own bytes. Folders compare as
// comparableFolder reads them, component by component, wherever they lie:
// - a folder that holds many programs by nature (SharedRoots: a drive,
//   Program Files, Users, a profile) is no program's own: 0;
// - of the records naming one folder, a live one before a leftover, then the
//   first in list order keeps its size, the others show 0;
// - a record whose folder holds other records' folders is measured again
//   without them: its folder's bytes less the nested programs'.
// A size an entry states (EstimatedSize) is its own and never changed; its
// folder still counts as that program's when it lies in another's. Running
// the pass again changes nothing.
void zeroSharedFolderSizes(std::vector<SoftwareInfo>& list);
