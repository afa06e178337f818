// The leftover search as the window's flows ask for it.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "engine/entry_folders.h"
#include "engine/leftover_paths.h"
#include "engine/software_info.h"

// The leftover paths of entry (residualCandidates), judged against the
// window's current list of entries: nothing another entry holds is offered.
std::vector<std::string> findLeftovers(const SoftwareInfo& entry, bool force, const std::vector<SoftwareInfo>& list);

// The paths one per line, for a box's detailed text or a dialog's list.
QString pathLines(const std::vector<std::string>& paths);
