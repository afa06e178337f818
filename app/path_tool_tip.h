// A path as a tool tip: the whole path, its characters shown as they are
// (never as markup), on lines that break only after a separator.
#pragma once

#include <QString>

// The tool tip for path: on one line when it fits a tool tip's line, else
// broken after separators into lines filled up to that width; "C:\" stays
// with the first folder, and a folder's name is never broken, even one longer
// than a line. Empty for an empty path.
QString pathToolTip(const QString& path);
