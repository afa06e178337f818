// The operation history op_history.log. (Not built yet.)
#include "app/uninstaller_window.h"

QString UninstallerWindow::historyLogPath() { return {}; }

void UninstallerWindow::appendHistory(const QString&, const QString&, bool, const QString&) {}
