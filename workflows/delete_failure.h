// Explaining a failed deletion to the user.
#pragma once

#include <QString>
#include <string>
#include <vector>

// One sentence on why deleting these paths failed: the first path that still
// exists on a read-only or inaccessible volume names its drive; without one,
// a file in use is blamed. Paths that are gone (deleted by this run) are not
// asked about, so they never decide a volume's status.
QString describeDeleteFailure(const std::vector<std::string>& paths);
// The drive label of a path, as the failure sentence names it: "D: 盘", or
// "该磁盘" for a path without a drive letter.
QString driveLabel(const std::string& path);
// The sentence appended after a failed deletion: how many of the attempted
// paths went and how many are still found; empty when none went.
QString remainderSentence(int attempted, int remaining);
