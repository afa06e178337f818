// Tests of the main program run with a real (offscreen) QApplication and the
// program's identity, language table and resources, as main() sets them up.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/language_table.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvoran");
    QApplication::setApplicationVersion("0.1.0");
    loadLanguageTable();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
