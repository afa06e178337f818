#include <gtest/gtest.h>

#include "engine/engine.h"

TEST(ExtractExePath, Cases) {
    struct Case {
        const char* command;
        const char* path;
    } cases[] = {
        {"", ""},
        {"\"\"", ""},
        {"\"C:\\Program Files\\App\\unins000.exe\" /SILENT", "C:\\Program Files\\App\\unins000.exe"},
        {"\"C:\\Program Files\\App\\unins000.exe\"", "C:\\Program Files\\App\\unins000.exe"},
        {"\"C:\\Program Files\\App\\unins000.exe /x", "C:\\Program Files\\App\\unins000.exe /x"},
        {"C:\\Program Files\\App\\unins000.exe /SILENT", "C:\\Program Files\\App\\unins000.exe"},
        {"C:\\Program Files\\App\\UNINS000.EXE /SILENT", "C:\\Program Files\\App\\UNINS000.EXE"},
        {"cmd.exe /c C:\\x\\remove.bat", "cmd.exe /c C:\\x\\remove.bat"},
        {"rundll32.exe shell32.dll,Control_RunDLL", "rundll32.exe"},
        {"MsiExec.exe /X{12345678-1234-1234-1234-123456789012}", "MsiExec.exe"},
        {"C:\\tools\\setup.exe.bak\\uninst.exe -r", "C:\\tools\\setup.exe.bak\\uninst.exe"},
        {"C:\\a\\b.exe\t/q", "C:\\a\\b.exe"},
        {"C:\\app\\remove", "C:\\app\\remove"},
        {"C:\\app\\remove now", "C:\\app\\remove"},
        {"C:\\scripts\\clean.ps1", "C:\\scripts\\clean.ps1"},
        {"C:\\x.exe\"y", "C:\\x.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(extractExePath(c.command), c.path) << c.command;
}

TEST(StripEnclosingQuotes, Cases) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"C:\\a b\\x.exe\"", "C:\\a b\\x.exe"},
        {"\"\"", ""},
        {"\"", "\""},
        {"\"C:\\x.exe\" /q", "\"C:\\x.exe\" /q"},
        {"\"a\" \"b\"", "\"a\" \"b\""},
        {"'a'", "'a'"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(stripEnclosingQuotes(c.in), c.out) << c.in;
}
