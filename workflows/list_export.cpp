// Export of the list. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::exportSoftwareList() {}

void UninstallerWindow::exportSelectedSoftware() {}
