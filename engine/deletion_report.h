// What became of each leftover path a deletion was asked to take.
#pragma once

#include <string>
#include <vector>

// What became of one listed path.
enum class PathOutcome {
    Recycled,  // moved to the Recycle Bin: the user can restore it
    Removed,   // a link or junction removed by itself (what it leads to stays)
    Missing,   // did not exist (already gone): nothing was done
    Refused,   // no longer the leaving entries' own when the deletion ran, protected,
               // or another program's, as listed or where its links lead:
               // left untouched (R5 logged)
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
