// Start with Windows, the About box and the debug information. (Not built yet.)
#include "app/uninstaller_window.h"

bool UninstallerWindow::isAutoStartEnabled() { return false; }

void UninstallerWindow::setAutoStart(bool) {}

void UninstallerWindow::showAbout() {}

void UninstallerWindow::showDevInfo() {}
