// The size ranking chart. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::showSizeRanking() {}

void UninstallerWindow::jumpToSoftwareRow(SoftwareInfo*) {}
