// The hosted machine's top-level windows, as machine.ini lists them.
#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "tests/support/fixture_machine.h"

using namespace platform;

TEST(HostedDesktop, WindowsListedInMachineIni) {
    FixtureMachine machine;
    machine.setting("windows", "window10", "C:\\Tools\\late.exe|Last window")
        .setting("windows", "window2.visible", "false")
        .setting("windows", "window2", "C:\\Tools\\hidden.exe|Hidden | with a bar")
        .setting("windows", "window1", "C:\\Program Files\\Mail\\mail.exe|Inbox - Foo Mail")
        .setting("windows", "window3", "|Protected process")
        .setting("windows", "window4.visible", "false");

    const auto windows = topLevelWindows();
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[0].title, L"Inbox - Foo Mail");
    EXPECT_TRUE(windows[0].visible);
    EXPECT_EQ(windows[1].title, L"Hidden | with a bar");
    EXPECT_FALSE(windows[1].visible);
    EXPECT_EQ(windows[2].title, L"Protected process");
    EXPECT_EQ(windows[3].title, L"Last window");

    EXPECT_EQ(processImagePath(windows[0].processId).value_or(L""), L"C:\\Program Files\\Mail\\mail.exe");
    EXPECT_EQ(processImagePath(windows[3].processId).value_or(L""), L"C:\\Tools\\late.exe");
    EXPECT_FALSE(processImagePath(windows[2].processId).has_value());
    EXPECT_NE(windows[0].processId, windows[3].processId);
}

TEST(HostedDesktop, NoWindowsSection) {
    FixtureMachine machine;
    EXPECT_TRUE(topLevelWindows().empty());
}
