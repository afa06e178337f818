// Deleting leftover files and folders: to the Recycle Bin, links alone;
// never a protected path nor what is another's, and nothing for good.
#pragma once

#include <string>
#include <vector>

#include "engine/entry_folders.h"

// What became of one listed path.
enum class PathOutcome {
    Recycled,  // moved to the Recycle Bin: the user can restore it
    Removed,   // a link or junction removed by itself (what it leads to stays)
    Missing,   // did not exist (already gone): nothing was done
    Refused,   // protected, or another program's folder, as listed or where its
               // links lead: left untouched (R5 logged)
    Failed,    // not removed: the Recycle Bin refused it (a file in use, a
               // read-only or inaccessible volume); it stays where it was
};

// The outcome of each listed path, in list order.
struct PathDeletionReport {
    std::vector<std::string> paths;
    std::vector<PathOutcome> outcomes;

    // No path was refused and none failed.
    bool allDone() const;
    // How many listed paths ended with this outcome.
    int count(PathOutcome outcome) const;
    // How many listed paths this deletion took away (recycled, or links removed).
    int deleted() const;
    // The listed paths that ended with this outcome, in list order.
    std::vector<std::string> pathsWith(PathOutcome outcome) const;
};

// The deletion step of deleteLeftovers (engine/leftover_deletion.h), which
// alone decides which paths may go: deletes each path in order. A protected
// path, as listed or once its links are resolved, is refused and logged (R5
// in detection.log); so is a path that holds what is another's
// (holdsAnothers against others), as listed or as resolved. A path the
// Recycle Bin refuses stays. A missing path counts as done. Every path is
// attempted, also after a failure.
PathDeletionReport deletePaths(const std::vector<std::string>& paths, const OtherEntries& others);

// Whether the path's attributes can be read and mark a junction or link.
bool isReparsePoint(const std::wstring& path);
