// Tests of the main program run with a real (offscreen) QApplication and the
// program's identity, language table and resources, as main() sets them up.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/language_table.h"
#include "app/tray_icon.h"

int main(int argc, char** argv) {
    // Offscreen, on the screen a caller may have configured for it (ctest
    // runs the details dialog's tests again on a small one).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvoran");
    QApplication::setApplicationDisplayName("Talvoran");
    QApplication::setApplicationVersion("0.1.0");
    loadLanguageTable();
    // A window closed without a tray would end the whole test run with code 0,
    // which reads as a pass: a test that reaches the real exit fails instead.
    TrayHooks::endProcess = [](int code) { ADD_FAILURE() << "the program's real exit was reached, code " << code; };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
