// The batch uninstall. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::batchUninstall() {}

void UninstallerWindow::showBatchLeftoverDialog(const std::vector<SoftwareInfo*>&) {}
