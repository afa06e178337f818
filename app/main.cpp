/*
 * Program entry point: hardens the DLL search path before Qt loads, sets the application's name,
 * icon and version, loads the language table before any window text is requested, logs the table's
 * size, then builds and shows the main window and runs the event loop.
 */
#include <QApplication>
#include <QDateTime>
#include <QIcon>

#include "app/language_table.h"
#include "app/uninstaller_window.h"
#include "engine/engine.h"
#include "platform/process_hardening.h"

int main(int argc, char* argv[]) {
    platform::hardenDllSearchPath();

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(QIcon(":/appicon.ico"));
    QApplication::setApplicationName("Talvoran");
    QApplication::setApplicationDisplayName("Talvoran");
    QApplication::setApplicationVersion("0.1.0");

    loadLanguageTable();
    appendStartupLog(QDateTime::currentDateTime().toString(Qt::ISODate) +
                     QString("  langCount=%1  families=%2").arg(languageCount()).arg(languageRegions().size()));

    UninstallerWindow window;
    window.initAndShow();
    return QApplication::exec();
}
