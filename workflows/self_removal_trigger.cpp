// Starting the self-removal program. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::uninstallSelf() {}
