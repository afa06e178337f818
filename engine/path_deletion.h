// Deleting leftover files and folders: to the Recycle Bin, links alone,
// permanently when the Recycle Bin refuses; never a protected path.
#pragma once

#include <string>
#include <vector>

// Deletes each path in order. A protected path, as listed or once its links
// are resolved, is refused and logged (R5 in detection.log); a missing path
// counts as done. false when any path was refused or could not be removed.
bool deletePathsToRecycleBin(const std::vector<std::string>& paths);

// Whether the path's attributes can be read and mark a junction or link.
bool isReparsePoint(const std::wstring& path);
