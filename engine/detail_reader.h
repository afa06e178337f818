// Completing the records of a scan: every remaining value of an entry, its
// install folder, size and flags.
#pragma once

#include <string>
#include <vector>

#include "engine/software_info.h"

class EntryFolders;

// Completes one scanned record in place; runningNames as runningProcessNames
// gave them at the start of the scan. Safe to run on many records at once.
// heldByOthers: as resolveInstallLocation takes it.
void loadDetails(SoftwareInfo& info, const std::vector<std::wstring>& runningNames,
                 const EntryFolders* heldByOthers = nullptr);

// Whether the entry's program is gone now, judged afresh by the rules that
// set isOrphaned: its key is gone (uninstalled), or the key, read again, makes
// it a leftover entry.
bool isLeftoverNow(const SoftwareInfo& entry, const std::vector<std::wstring>& runningNames);

// After every record of a live scan is complete: an entry whose install folder
// was only inferred, and which another entry holds as its own (its recorded or
// confirmed install folder, its icon's or its uninstaller's folder, or a folder
// inside or above one), is read again without that folder, so that its size,
// leftover flag and leftovers are its own.
void dropInferredFoldersOfOthers(std::vector<SoftwareInfo>& list, const std::vector<std::wstring>& runningNames);
