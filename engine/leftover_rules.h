// Whether an Uninstall entry is a leftover: its uninstaller and program files
// are gone, so only the registry entry remains. Windows Installer entries are
// never judged. Gone means the file system says so: a file or folder the
// program does not look at (on a drive that is not fixed, on the network) or
// cannot read is not known to be gone, and the entry is then no leftover.
#pragma once

#include <string>
#include <vector>

#include "engine/software_info.h"

// The evidence behind one decision, for the scan's diagnostic log.
struct LeftoverEvidence {
    bool exeMissing = false;  // the uninstaller's program file does not exist
    bool dirGone = false;     // a folder the entry depends on is missing
    bool unDirGone = false;   // the uninstaller's own folder is missing
    bool iconAlive = false;   // the icon's file or a running process shows the program is there
};

// Sets isOrphaned (starting from false) for an entry whose values are read and
// whose install folder is settled; runningNames as runningProcessNames gives them.
LeftoverEvidence applyLeftoverRules(SoftwareInfo& info, const std::vector<std::wstring>& runningNames);
