// Leftover paths as the window's flows show them.
#pragma once

#include <QString>
#include <string>
#include <vector>

// The paths one per line, for a box's detailed text or a dialog's list.
QString pathLines(const std::vector<std::string>& paths);
