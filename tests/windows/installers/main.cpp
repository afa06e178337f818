// Real installers' entries under Wine: the runner (tools/run-windows-wine)
// installs a package built with wixl and an installer built with makensis
// into the prefix before this program runs.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/windows/windows_machine.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    winmachine::installEnvironment();
    return RUN_ALL_TESTS();
}
