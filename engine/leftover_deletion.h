// The one place where leftovers are deleted: what may go is decided afresh
// when the deletion runs, by the rules that made the plan the user saw.
#pragma once

#include <string>
#include <vector>

#include "engine/deletion_report.h"
#include "engine/leftover_plan.h"
#include "engine/software_info.h"

// Deletes the shown plan's paths that are still the leaving entries'
// leftovers, and reports each shown path's outcome in order. list: the
// window's entries. When the deletion runs, the machine is read afresh and the
// plan made again (planLeftovers) for the entries still leaving:
// - an entry whose key records another program now (its uninstaller, icon or
//   install folder changed since it was shown: registered again meanwhile) is
//   no longer leaving, nor, in a plan made because the entries were stale, one
//   whose key is there and that is no leftover any more (its program is back);
// - a shown path that the new plan does not hold is refused (R5 in
//   detection.log), unless it is gone (then it counts as missing);
// - each path that may go is judged again where its links lead: a protected
//   place or one that holds another's is refused (R5); a link or junction is
//   removed by itself; everything else goes to the Recycle Bin, and what the
//   Recycle Bin refuses stays (nothing is deleted for good).
PathDeletionReport deleteLeftovers(const LeftoverPlan& shown, const std::vector<SoftwareInfo>& list);
