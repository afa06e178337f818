// The engine against the Windows backend on a real machine (Windows, or Wine
// in CI): a Qt core application, as the program has, and the scratch folder,
// key and application folder of this process.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/windows/windows_machine.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    winmachine::installEnvironment();
    return RUN_ALL_TESTS();
}
