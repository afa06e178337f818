/*
 * Checks the parsers that pull an executable path out of an uninstall command line and split a
 * DisplayIcon value into a file and an icon index. Each table row pairs an input with its expected
 * output, and the input is printed when a check fails.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"

// A quoted command gives the text inside the quotes, and an unclosed quote gives the rest of the
// line. Unquoted, the path ends after an ".exe" matched in any case and followed by whitespace (a
// tab included), a quote or the end of the line, so "setup.exe.bak" is passed over. Without such
// an ".exe", the path ends at the first whitespace. The cmd.exe line comes back whole, while
// rundll32.exe and MsiExec.exe lines are cut after ".exe".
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

// Quotes are removed only when a double quote both opens and closes the text, with at least two
// characters and no quote in between. A lone quote, a quote followed by arguments, two quoted
// words and single quotes all come back unchanged.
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

// A trailing comma is cut only when a signed integer follows it, with spaces around both allowed.
// Commas inside the path or inside quotes stay in the file name. An empty, bare "-" or non-numeric
// suffix leaves the value whole with index 0. An index too large to fit still cuts the file but
// reads as 0, and ",3" gives an empty file with index 3.
TEST(DisplayIconFile, OnlyATrailingIndexIsCut) {
    struct Case {
        const char* value;
        const char* file;
        int index;
    } cases[] = {
        {"C:\\App\\app.exe,0", "C:\\App\\app.exe", 0},
        {"\"C:\\App\\app.exe\",1", "C:\\App\\app.exe", 1},
        {"\"C:\\App\\app.exe\"", "C:\\App\\app.exe", 0},
        {"C:\\App\\app.exe,-101", "C:\\App\\app.exe", -101},
        {"C:\\App\\app.exe , -7 ", "C:\\App\\app.exe", -7},
        {"E:\\Apps\\Draw, Paint & Print\\dpp.exe,0", "E:\\Apps\\Draw, Paint & Print\\dpp.exe", 0},
        {"E:\\Apps\\Draw, Paint & Print\\dpp.exe", "E:\\Apps\\Draw, Paint & Print\\dpp.exe", 0},
        {"\"C:\\My,App\\app.exe\",2", "C:\\My,App\\app.exe", 2},
        {"C:\\Data,2024\\app.ico", "C:\\Data,2024\\app.ico", 0},
        {"C:\\App\\app.exe,", "C:\\App\\app.exe,", 0},
        {"C:\\App\\app.exe,-", "C:\\App\\app.exe,-", 0},
        {"C:\\App\\app.exe,1a", "C:\\App\\app.exe,1a", 0},
        {"C:\\App\\app.exe,99999999999", "C:\\App\\app.exe", 0},  // no index can be that large
        {" C:\\App\\app.ico ", "C:\\App\\app.ico", 0},
        {",3", "", 3},
        {"", "", 0},
    };
    // Both functions read the same value, so these checks also show they agree on where the cut
    // falls.
    for (const auto& c : cases) {
        EXPECT_EQ(displayIconFile(c.value), c.file) << c.value;
        EXPECT_EQ(displayIconIndex(c.value), c.index) << c.value;
    }
}
