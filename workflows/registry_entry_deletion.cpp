// Deleting an Uninstall entry, alone or with its leftovers. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::deleteRegistryEntry() {}

void UninstallerWindow::forceDeleteEntry() {}
