// The uninstall of one program. (Not built yet.)
#include "app/uninstaller_window.h"
#include "workflows/single_uninstall.h"

QString displayUninstallCommand(const QString& command) { return command; }

void UninstallerWindow::uninstallSelected() {}

int UninstallerWindow::uninstallEntry(SoftwareInfo*, bool) { return 1; }

void UninstallerWindow::reportUninstallLeftovers(SoftwareInfo*) {}
