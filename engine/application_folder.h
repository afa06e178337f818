// The folder beside the executable, where the program keeps its logs, list
// cache and optional language file.
#pragma once

#include <QString>

// $TALVORAN_APP_DIR when set (a hosted run or a test keeps its files apart
// that way), else the folder of the running executable.
QString applicationFolder();
