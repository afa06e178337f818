// The hosted machine's top-level windows, as machine.ini lists them, and its
// title bars.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop.h"
#include "tests/support/fixture_machine.h"

using namespace platform;

TEST(HostedDesktop, WindowsListedInMachineIni) {
    FixtureMachine machine;
    // The keys are given out of order and with gaps. "window4.visible" has no "window4" entry to
    // go with it, and window3 has an empty path before its bar.
    machine.setting("windows", "window10", "C:\\Tools\\late.exe|Last window")
        .setting("windows", "window2.visible", "false")
        .setting("windows", "window2", "C:\\Tools\\hidden.exe|Hidden | with a bar")
        .setting("windows", "window1", "C:\\Program Files\\Mail\\mail.exe|Inbox - Foo Mail")
        .setting("windows", "window3", "|Protected process")
        .setting("windows", "window4.visible", "false");

    const auto windows = topLevelWindows();
    // Four windows, in numeric key order: window10 comes after window3, where plain text order
    // would put it after window1. The window4 flag alone makes no window.
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[0].title, L"Inbox - Foo Mail");
    EXPECT_TRUE(windows[0].visible);
    // Only the first bar splits path from title; any later bars stay part of the title.
    EXPECT_EQ(windows[1].title, L"Hidden | with a bar");
    EXPECT_FALSE(windows[1].visible);
    EXPECT_EQ(windows[2].title, L"Protected process");
    EXPECT_EQ(windows[3].title, L"Last window");

    EXPECT_EQ(processImagePath(windows[0].processId).value_or(L""), L"C:\\Program Files\\Mail\\mail.exe");
    EXPECT_EQ(processImagePath(windows[3].processId).value_or(L""), L"C:\\Tools\\late.exe");
    // An entry whose path is empty has no image path.
    EXPECT_FALSE(processImagePath(windows[2].processId).has_value());
    // Different entries must get different process ids.
    EXPECT_NE(windows[0].processId, windows[3].processId);
}

TEST(HostedDesktop, NoWindowsSection) {
    FixtureMachine machine;
    // With no windows section at all, the list is empty.
    EXPECT_TRUE(topLevelWindows().empty());
}

// Without its own WindowMetrics, or with damaged ones, the hosted machine
// answers the title bars of the host's window manager: a bold sans-serif of
// 15 pixels and buttons 36 by 22; each value that reads is taken.
TEST(HostedDesktop, CaptionMetricsFromWindowMetricsOrTheHostsTitleBars) {
    // The host's answer in CaptionMetrics field order: face, font height -15, weight 700, not
    // italic, buttons 36 wide and 22 high.
    const CaptionMetrics host = {L"Sans", -15, 700, false, 36, 22};
    CaptionMetrics widerButtons = host;
    widerButtons.buttonWidth = 40;
    const std::string key = "[HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics]\n";
    // The damaged case expects every field from the host. The last case keeps CaptionWidth "40"
    // but ignores CaptionHeight "-1", so it expects the host's values with buttons 40 wide.
    struct Case {
        const char* what;
        std::string values;  // "titleBars": every value, written as Windows keeps them
        CaptionMetrics expected;
    } cases[] = {
        {"no WindowMetrics", "", host},
        {"every value", "titleBars", {L"Serif", -20, 400, false, 40, 30}},
        {"damaged values", "\"CaptionFont\"=hex:ec,ff,ff\n\"CaptionWidth\"=\"wide\"\n\"CaptionHeight\"=dword:00000014", host},
        {"a size in pixels, one of nothing", "\"CaptionWidth\"=\"40\"\n\"CaptionHeight\"=\"-1\"", widerButtons},
    };
    for (const Case& c : cases) {
        FixtureMachine machine;
        // The "titleBars" marker writes a full set of values through the fixture. Any other
        // non-empty text is written as registry lines under the WindowMetrics key header, and an
        // empty string writes nothing.
        if (c.values == "titleBars")
            machine.titleBars("Serif", 20, 400, 40, 30);
        else if (!c.values.empty())
            machine.registry(key + c.values + "\n");
        CaptionMetrics caption;
        ASSERT_TRUE(captionMetrics(&caption)) << c.what;
        // The faces are compared with == inside EXPECT_TRUE, field by field, with each failure
        // tagged by the case name.
        EXPECT_TRUE(caption.fontFace == c.expected.fontFace) << c.what;
        EXPECT_EQ(caption.fontHeight, c.expected.fontHeight) << c.what;
        EXPECT_EQ(caption.fontWeight, c.expected.fontWeight) << c.what;
        EXPECT_EQ(caption.italic, c.expected.italic) << c.what;
        EXPECT_EQ(caption.buttonWidth, c.expected.buttonWidth) << c.what;
        EXPECT_EQ(caption.buttonHeight, c.expected.buttonHeight) << c.what;
    }
}
