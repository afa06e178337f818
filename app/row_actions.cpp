// The table's context menu and the row actions. (Not built yet.)
#include "app/uninstaller_window.h"

bool UninstallerWindow::eventFilter(QObject* watched, QEvent* event) { return QMainWindow::eventFilter(watched, event); }

void UninstallerWindow::showRowContextMenu(const QPoint&) {}

void UninstallerWindow::openFileLocation() {}

void UninstallerWindow::copyUninstallCommand() {}

void UninstallerWindow::locateInRegistry() {}

void UninstallerWindow::toggleShowSystemComponents() {}
