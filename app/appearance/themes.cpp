// The light and dark themes: applied to the whole application, stored, and
// the View menu's theme entries kept in step.
#include <QApplication>
#include <QSettings>
#include <QStyle>

#include "app/appearance/theme_sheets.h"
#include "app/uninstaller_window.h"

void UninstallerWindow::setTheme(int t) {
    theme = t;
    {
        QSettings settings("Uninstaller", "uninstaller");
        settings.setValue("theme", t);
        settings.sync();
    }
    QString sheet = baseStyleSheet(t) + progressStyleSheet(t);
    if (!background.isNull()) sheet += overlayStyleSheet();
    qApp->setStyleSheet(sheet);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget) continue;
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
    if (lightThemeAction) lightThemeAction->setChecked(t == 0);
    if (darkThemeAction) darkThemeAction->setChecked(t == 1);
    syncBackgroundMenu();
    update();
}

QString UninstallerWindow::overlayStyleSheet() const { return backgroundOverlaySheet(theme); }
