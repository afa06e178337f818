// Deleting leftover files and folders: to the Recycle Bin, links alone,
// permanently when the Recycle Bin refuses; never a protected path.
#pragma once

#include <string>
#include <vector>

#include "engine/entry_folders.h"

// What became of one listed path.
enum class PathOutcome {
    Recycled,  // moved to the Recycle Bin: the user can restore it
    Removed,   // gone for good: the Recycle Bin refused it, or a link removed by itself
    Missing,   // did not exist (already gone): nothing was done
    Refused,   // protected, or another program's folder, as listed or where its
               // links lead: left untouched (R5 logged)
    Failed,    // could not be removed; a folder may have lost part of its contents
};

// The outcome of each listed path, in list order.
struct PathDeletionReport {
    std::vector<std::string> paths;
    std::vector<PathOutcome> outcomes;

    // No path was refused and none failed.
    bool allDone() const;
    // How many listed paths ended with this outcome.
    int count(PathOutcome outcome) const;
    // The listed paths that ended with this outcome, in list order.
    std::vector<std::string> pathsWith(PathOutcome outcome) const;
};

// Deletes each path in order. A protected path, as listed or once its links
// are resolved, is refused and logged (R5 in detection.log); so is a path
// that is, holds or lies in a folder of heldByOthers, compared as listed and
// as resolved (the entries other than those whose leftovers these are, as
// the flow that listed the paths judged them). A missing path counts as done.
// Every path is attempted, also after a failure.
PathDeletionReport deletePaths(const std::vector<std::string>& paths, const EntryFolders& heldByOthers = {});

// deletePaths, answering only whether every path was done (none refused or failed).
bool deletePathsToRecycleBin(const std::vector<std::string>& paths);

// Whether the path's attributes can be read and mark a junction or link.
bool isReparsePoint(const std::wstring& path);
