// The background picture behind the window. (Not built yet.)
#include <QPaintEvent>
#include <QResizeEvent>
#include "app/uninstaller_window.h"

void UninstallerWindow::setCustomBackground() {}

void UninstallerWindow::clearCustomBackground() {}

void UninstallerWindow::setBgDim(int) {}

void UninstallerWindow::setBgMode(int) {}

void UninstallerWindow::setBgBlur(bool) {}

void UninstallerWindow::useDesktopWallpaper() {}

void UninstallerWindow::loadBackgroundSettings() {}

void UninstallerWindow::syncBackgroundMenu() {}

bool UninstallerWindow::loadDesktopWallpaper() { return false; }

QString UninstallerWindow::customBackgroundPath() const { return {}; }

QPixmap UninstallerWindow::blurPixmap(const QPixmap& source) const { return source; }

void UninstallerWindow::paintEvent(QPaintEvent* event) { QMainWindow::paintEvent(event); }

void UninstallerWindow::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }
