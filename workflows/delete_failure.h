// Explaining a failed deletion to the user.
#pragma once

#include <QString>
#include <string>
#include <vector>

// One sentence on why deleting these paths failed.
QString describeDeleteFailure(const std::vector<std::string>& paths);
// The drive label of a path, as the failure sentence names it.
QString driveLabel(const std::string& path);
