// Leftover scan and deletion flows. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::scanResiduals() {}

void UninstallerWindow::showLeftoverDialog(SoftwareInfo*, const std::vector<std::string>&, bool) {}

void UninstallerWindow::batchDeleteResiduals() {}

void UninstallerWindow::scanAllResiduals() {}
