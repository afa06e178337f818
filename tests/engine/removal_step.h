// The removal step of deleteLeftovers on its own, for its tests: each path is
// judged again where its links lead and removed, without a plan made again.
#pragma once

#include <string>
#include <vector>

#include "engine/deletion_report.h"
#include "engine/other_programs.h"

namespace leftover_removal {
PathDeletionReport removeEach(const std::vector<std::string>& paths, const OtherPrograms& others);
}
