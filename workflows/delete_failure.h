// Explaining a failed deletion to the user.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "engine/deletion_report.h"

// One sentence on why deleting these paths failed: the first path that still
// exists on a read-only or inaccessible volume names its drive; without one,
// a file in use is blamed. Paths that are gone (deleted by this run) are not
// asked about, so they never decide a volume's status.
QString describeDeleteFailure(const std::vector<std::string>& paths);
// The same for a deletion's report, from the paths it did not delete: the
// sentence for those that failed, then, when some were refused as another
// program's or protected, a sentence saying they were kept.
QString describeDeleteFailure(const PathDeletionReport& report);
// The drive label of a path, as the failure sentence names it: "D: 盘", or
// "该磁盘" for a path without a drive letter.
QString driveLabel(const std::string& path);
// The sentence appended after a deletion's explanation: how many of the
// shown paths this deletion took away and how many it left (refused or
// failed), also when none went; how many went when none stayed; empty when
// nothing went and nothing stayed (every path was gone already). Why they
// stayed is the explanation's to say, once.
QString remainderSentence(const PathDeletionReport& report);
