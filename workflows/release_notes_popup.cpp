// The release-notes popup at start-up. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::showChangelogPopup() {}
