/*
 * Tests how an uninstall entry becomes a command line to run. uninstallCommandFor rewrites entries
 * that name an MSI product code into a quiet msiexec removal and leaves other commands alone.
 * splitCommandLine and quoteCommandExe separate the program from its arguments, checking the
 * fixture's files to decide where an unquoted path ends. needsElevation and systemToolPath are
 * checked for the hive, the system folders and the system directory they join against.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kGuid = "{12345678-ABCD-4EF0-9876-0123456789AB}";

// Only the fields the command helpers read are set; the hive defaults to the current user, so
// elevation comes only from the folder unless a test passes the machine hive.
SoftwareInfo entry(const std::string& command, bool msiFlag = false,
                   platform::RegHandle hive = platform::kHkeyCurrentUser) {
    SoftwareInfo sw;
    sw.uninstallString = command;
    sw.isWindowsInstaller = msiFlag;
    sw.hive = hive;
    return sw;
}

}  // namespace

// Any command holding a GUID is turned into "<system32 msiexec> /x GUID … /quiet /norestart" when
// the MSI flag is set or the program is msiexec (in any case, with /I or /X). Quotes around the
// GUID are dropped and other properties are kept before the quiet flags. Without a GUID, or with
// braces that are not one, the command is returned unchanged.
TEST(UninstallCommand, CommandForEachKindOfEntry) {
    FixtureMachine m;
    const std::string msiexec = "C:\\Windows\\system32\\msiexec.exe";
    struct Case {
        std::string command;
        bool msiFlag;
        std::string expected;
    } cases[] = {
        {"", true, ""},
        {"MsiExec.exe /X" + kGuid, true, msiexec + " /x " + kGuid + " /quiet /norestart"},
        {"MsiExec.exe /I" + kGuid, false, msiexec + " /x " + kGuid + " /quiet /norestart"},
        {"MSIEXEC.EXE /I \"" + kGuid + "\" REBOOT=ReallySuppress", false,
         msiexec + " /x " + kGuid + " REBOOT=ReallySuppress /quiet /norestart"},
        {"\"C:\\App\\setup.exe\" /remove " + kGuid, true, msiexec + " /x " + kGuid + " /quiet /norestart"},
        {"C:\\App\\setup.exe /uninstall", true, "C:\\App\\setup.exe /uninstall"},
        {"MsiExec.exe /X", false, "MsiExec.exe /X"},
        {"\"C:\\App\\{x}\\unins000.exe\" /SILENT", false, "\"C:\\App\\{x}\\unins000.exe\" /SILENT"},
    };
    for (const auto& c : cases) EXPECT_EQ(uninstallCommandFor(entry(c.command, c.msiFlag)), c.expected) << c.command;
}

// These files make their paths exist, so an unquoted path containing spaces can be found as a
// program.
TEST(UninstallCommand, SplitAndQuoteTable) {
    FixtureMachine m;
    m.file("C:\\Program Files\\My App\\uninst.exe");
    m.file("C:\\Apps\\setup");
    m.file("C:\\Apps\\setup x.exe");
    struct Case {
        std::wstring command;
        bool splits;
        std::wstring exe, args, quoted;
    } cases[] = {
        {L"\"C:\\Program Files\\My App\\uninst.exe\" /S", true, L"C:\\Program Files\\My App\\uninst.exe", L"/S",
         L"\"C:\\Program Files\\My App\\uninst.exe\" /S"},
        {L"  \"C:\\a b\\x.exe\"\t ", true, L"C:\\a b\\x.exe", L"", L"\"C:\\a b\\x.exe\""},
        {L"\"C:\\a b\\x.exe /S", false, L"", L"", L"\"C:\\a b\\x.exe /S"},
        {L"\"\" /S", false, L"", L"", L"\"\" /S"},
        {L"", false, L"", L"", L""},
        {L" \t ", false, L"", L"", L" \t "},
        // An unquoted path with spaces that exists splits after the program's name.
        {L"C:\\Program Files\\My App\\uninst.exe /S  /x", true, L"C:\\Program Files\\My App\\uninst.exe", L"/S  /x",
         L"\"C:\\Program Files\\My App\\uninst.exe\" /S  /x"},
        {L"C:\\Program Files\\My App\\uninst.exe", true, L"C:\\Program Files\\My App\\uninst.exe", L"",
         L"\"C:\\Program Files\\My App\\uninst.exe\""},
        // One that does not exist splits at the first space.
        {L"C:\\Program Files\\Gone App\\uninst.exe /S", true, L"C:\\Program", L"Files\\Gone App\\uninst.exe /S",
         L"C:\\Program Files\\Gone App\\uninst.exe /S"},
        {L"C:\\tools\\run.exe", true, L"C:\\tools\\run.exe", L"", L"C:\\tools\\run.exe"},
        // The longest existing prefix wins.
        {L"C:\\Apps\\setup x.exe /u", true, L"C:\\Apps\\setup x.exe", L"/u", L"\"C:\\Apps\\setup x.exe\" /u"},
        {L"MsiExec.exe /X{1}", true, L"MsiExec.exe", L"/X{1}", L"MsiExec.exe /X{1}"},
    };
    for (const auto& c : cases) {
        // The outputs start as "old" and are compared only when the split succeeds, so what a
        // failed split leaves in them is not part of the rules.
        std::wstring exe = L"old", args = L"old";
        EXPECT_EQ(splitCommandLine(c.command, exe, args), c.splits) << c.command;
        if (c.splits) {
            EXPECT_EQ(exe, c.exe) << c.command;
            EXPECT_EQ(args, c.args) << c.command;
        }
        // Quotes are added only when a split program name contains a space. A command that does
        // not split, or one whose program has no space, comes back unchanged.
        EXPECT_EQ(quoteCommandExe(c.command), c.quoted) << c.command;
    }
}

// Elevation is needed for every machine-hive entry, and for a per-user entry whose program lies
// under Program Files, Program Files (x86), Windows or ProgramData, matched without case.
TEST(UninstallCommand, ElevationForMachineWideEntriesAndSystemFolders) {
    struct Case {
        platform::RegHandle hive;
        std::wstring exe;
        bool elevated;
    } cases[] = {
        {platform::kHkeyLocalMachine, L"D:\\Apps\\u.exe", true},
        {platform::kHkeyCurrentUser, L"C:\\Users\\User\\AppData\\Local\\App\\u.exe", false},
        {platform::kHkeyCurrentUser, L"C:\\PROGRAM FILES\\App\\u.exe", true},
        {platform::kHkeyCurrentUser, L"C:\\Program Files (x86)\\App\\u.exe", true},
        {platform::kHkeyCurrentUser, L"C:\\Windows\\u.exe", true},
        {platform::kHkeyCurrentUser, L"C:\\ProgramData\\App\\u.exe", true},
        {platform::kHkeyCurrentUser, L"D:\\Apps\\u.exe", false},
    };
    for (const auto& c : cases) EXPECT_EQ(needsElevation(entry("x", false, c.hive), c.exe), c.elevated) << c.exe;
}

TEST(UninstallCommand, SystemToolPathJoinsWithOneBackslash) {
    FixtureMachine m;
    // The system directory and the tool name are joined with exactly one backslash.
    EXPECT_EQ(systemToolPath(L"reg.exe"), L"C:\\Windows\\system32\\reg.exe");
    // With SystemRoot emptied, the system directory cannot be read, and the path falls back to
    // C:\Windows\System32.
    m.setting("environment", "SystemRoot", "");
    EXPECT_EQ(systemToolPath(L"reg.exe"), L"C:\\Windows\\System32\\reg.exe") << "unreadable system directory";
}
