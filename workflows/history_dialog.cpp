// The history dialog and its export. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::showHistoryDialog() {}
