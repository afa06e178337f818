// The Language menu and the retranslation of the window. (Not built yet.)
#include "app/uninstaller_window.h"

void UninstallerWindow::buildLanguageMenu() {}

void UninstallerWindow::setLanguage(int) {}

void UninstallerWindow::retranslateUI() {}
