// The light and dark themes. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::setTheme(int t) { theme = t; }

QString UninstallerWindow::overlayStyleSheet() const { return {}; }
