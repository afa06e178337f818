// What the program looks at, and what it can say about a path there.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

TEST(LookedAt, OnlyFixedDrivesAreLookedAtAndOnlyNotFoundIsAbsent) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed").setting("drives", "E", "removable").setting("drives", "G", "cdrom");
    m.setting("drives", "H", "remote");
    m.file("C:\\Apps\\Pad\\pad.exe").file("D:\\Pad\\pad.exe").file("E:\\Pad\\pad.exe").file("G:\\Pad\\pad.exe");
    m.file("H:\\Pad\\pad.exe").file("F:\\Pad\\pad.exe").file("C:\\Apps\\notes.txt");
    std::filesystem::create_symlink("Loop", m.host("C:\\Loop"));
    struct Case {
        const char* path;
        bool lookedAt;
        Presence presence;
    } cases[] = {
        {"C:\\Apps\\Pad\\pad.exe", true, Presence::Present},
        {"c:/apps/pad", true, Presence::Present},
        {"C:", true, Presence::Present},
        {"\\\\?\\C:\\Apps\\Pad", true, Presence::Present},
        {"D:\\Pad\\pad.exe", true, Presence::Present},
        {"C:\\Apps\\Gone\\pad.exe", true, Presence::Absent},
        {"C:\\Apps\\notes.txt\\pad.exe", true, Presence::Absent},  // below a file: the path is not found
        {"D:\\Gone", true, Presence::Absent},
        // Not looked at, there or not.
        {"E:\\Pad\\pad.exe", false, Presence::Unknown},   // removable
        {"E:\\Gone\\pad.exe", false, Presence::Unknown},
        {"G:\\Pad\\pad.exe", false, Presence::Unknown},   // CD
        {"H:\\Pad\\pad.exe", false, Presence::Unknown},   // network drive
        {"F:\\Pad\\pad.exe", false, Presence::Unknown},   // a drive the machine does not list
        {"\\\\server\\share\\Pad", false, Presence::Unknown},
        {"//server/share/Pad", false, Presence::Unknown},
        {"\\\\?\\UNC\\server\\share\\Pad", false, Presence::Unknown},
        {"C:Apps\\Pad", false, Presence::Unknown},        // relative to a current folder
        {"Apps\\Pad", false, Presence::Unknown},
        {"%ProgramFiles%\\Pad", false, Presence::Unknown},
        {"", false, Presence::Unknown},
        // Looked at but not readable: a link that leads to itself.
        {"C:\\Loop\\pad.exe", true, Presence::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isLookedAt(c.path), c.lookedAt) << c.path;
        EXPECT_EQ(presenceOf(c.path), c.presence) << c.path;
    }
}
