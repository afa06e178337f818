// The window against the Windows backend on a real machine (Windows, or Wine
// in CI, on a display): the program's identity and language table as main()
// sets them up, and the scratch folder, key and application folder of this
// process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include "app/language_table.h"
#include "app/uninstaller_window.h"
#include "tests/windows/windows_machine.h"

int main(int argc, char** argv) {
    // Before Qt reads it: the application folder is this process's scratch one.
    ::testing::InitGoogleTest(&argc, argv);
    winmachine::installEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvoran");
    QApplication::setApplicationVersion("0.1.0");
    // A start must not stop at the release notes, nor ask the network.
    QSettings settings("Uninstaller", "uninstaller");
    settings.setValue("updatePopup/lastShown", versionLabel());
    settings.setValue("updateHost", "127.0.0.1:9");
    settings.sync();
    return RUN_ALL_TESTS();
}
