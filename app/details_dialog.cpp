// The details dialog of one program. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::showDetails() {}
