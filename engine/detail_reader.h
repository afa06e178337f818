// Completing the records of a scan: every remaining value of an entry, its
// install folder, size and flags; and the pass that counts a shared install
// folder once.
#pragma once

#include <string>
#include <vector>

#include "engine/software_info.h"

// Completes one scanned record in place; runningNames as runningProcessNames
// gave them at the start of the scan. Safe to run on many records at once.
void loadDetails(SoftwareInfo& info, const std::vector<std::wstring>& runningNames);

// Sets to 0 the size of every record, after the first in list order, that
// reports no EstimatedSize and shares its install folder (without case or a
// trailing separator) with an earlier such record.
void zeroSharedFolderSizes(std::vector<SoftwareInfo>& list);
