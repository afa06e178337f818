// The background icon loader. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::startBackgroundIconLoad() {}

void UninstallerWindow::onIconReady(qlonglong, QImage) {}
