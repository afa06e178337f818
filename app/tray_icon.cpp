// The tray icon, hiding to the tray and the real exit. (Not built yet.)
#include <QCloseEvent>
#include "app/uninstaller_window.h"

void UninstallerWindow::setupTrayIcon() {}

void UninstallerWindow::onTrayActivated(QSystemTrayIcon::ActivationReason) {}

void UninstallerWindow::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }
