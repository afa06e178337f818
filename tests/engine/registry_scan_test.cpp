/*
 * Tests how the engine reads uninstall entries from the machine-wide, per-user and 32-bit registry
 * roots of a fixture machine. Each test writes registry text through FixtureMachine and then calls
 * a scan or name helper that reads what that fixture holds. resolveDisplayName picks a name for a
 * single key through a chain of fallbacks. scanInstalledSoftware merges the three roots into one
 * list sorted by name, and it is checked for key paths, duplicates, twins, and missing or damaged
 * hives. The small name helpers behind the fallbacks are checked last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

// Full key names with their hive prefix, written as section headers in the fixture's registry
// text; the scan reports them back in orgPath.
const char* kMachineRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char* kUserRoot = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char* kWowRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Builds one section as a bracketed key line, then the values, then a blank line; with no values
// it still declares the key, so the scan sees a key that has no values.
std::string entry(const char* root, const std::string& key, const std::string& values = {}) {
    return "[" + std::string(root) + "\\" + key + "]\n" + values + "\n";
}

// Keeps list order, so a comparison against the result also checks how the scan sorted.
std::vector<std::string> names(const std::vector<SoftwareInfo>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.displayName);
    return out;
}

}  // namespace

// Each case is one key. A DisplayName that is usable (not empty and without a ${ placeholder)
// wins; otherwise QuietDisplayName, BundleName and then ParentDisplayName are tried, then the
// install folder's last name, then text taken from the key itself. GUID keys become "System
// Component" forms carrying the publisher and version, and .KB keys become "Windows Update (KB…)".
// When nothing is usable the key name is used unless it is itself a placeholder, so "${Both}"
// falls back to the placeholder value and "${Nothing}" gives "(Unknown)".
TEST(ResolveDisplayName, Fallbacks) {
    struct Case {
        std::string key;
        std::string values;
        std::string expected;
    } cases[] = {
        {"App", "\"DisplayName\"=\"My App\"\n", "My App"},
        {"Quiet", "\"DisplayName\"=\"${ProductName}\"\n\"QuietDisplayName\"=\"Quiet Name\"\n", "Quiet Name"},
        {"Bundle", "\"BundleName\"=\"Bundle Name\"\n\"ParentDisplayName\"=\"Parent\"\n", "Bundle Name"},
        {"Parent", "\"ParentDisplayName\"=\"Parent Name\"\n", "Parent Name"},
        {"{11111111-2222-3333-4444-555555555555}_Foo_Bar", "", "Foo Bar"},
        {"{11111111-2222-3333-4444-555555555555}_is1", "\"Publisher\"=\"Acme\"\n\"DisplayVersion\"=\"1.2\"\n",
         "System Component (Acme) 1.2"},
        {"{11111111-2222-3333-4444-555555555556}_is1",
         "\"Publisher\"=\"Acme\"\n\"InstallLocation\"=\"C:\\\\Program Files\\\\Acme Tool\"\n", "Acme Tool"},
        {"{11111111-2222-3333-4444-555555555557}_x.y", "", "System Component"},
        // The install folder's name, trailing separators and blanks left out;
        // a bare root names no folder, so a later rule decides.
        {"Trailing", "\"InstallLocation\"=\"C:\\\\Program Files\\\\Trail\\\\\"\n\"DisplayName\"=\"${X}\"\n", "Trail"},
        {"{F1E2D3C4-B5A6-4978-8695-A4B3C2D1E0F9}_is1",
         "\"Publisher\"=\"Tim Kosse\"\n\"DisplayVersion\"=\"1.8.3\"\n"
         "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\FileZilla FTP Client\\\\\"\n",
         "FileZilla FTP Client"},
        {"Blanks", "\"InstallLocation\"=\"D:/Games/Blank Folder/ \\\\ \t\"\n", "Blank Folder"},
        {"RootOnly", "\"InstallLocation\"=\"C:\\\\ \"\n", "RootOnly"},
        {"ShareOnly", "\"InstallLocation\"=\"\\\\\\\\server\\\\\"\n", "ShareOnly"},
        {"Package_is1", "", "Package"},
        {"Something.KB5034441", "\"DisplayVersion\"=\"1\"\n\"Publisher\"=\"Microsoft\"\n",
         "Windows Update (KB5034441) 1 - Microsoft"},
        {"Pack.KB123_x64 extra", "", "Windows Update (KB123_x64)"},
        {"NVIDIA_Display.Driver", "\"Publisher\"=\"NVIDIA\"\n", "Display Driver (NVIDIA)"},
        {"{22222222-2222-3333-4444-555555555555}", "", "System Component"},
        {"{33333333-2222-3333-4444-555555555555}", "\"Publisher\"=\"Contoso\"\n\"DisplayVersion\"=\"2.0\"\n",
         "Contoso Component 2.0"},
        {"44444444-2222-3333-4444-555555555555", "\"DisplayVersion\"=\"3\"\n", "System Component 3"},
        {"PlaceholderKey", "\"DisplayName\"=\"${ProductName}\"\n", "PlaceholderKey"},
        {"${Both}", "\"DisplayName\"=\"${ProductName}\"\n", "${ProductName}"},
        {"${Nothing}", "", "(Unknown)"},
    };
    FixtureMachine m;
    std::string reg;
    // All cases go into a single registry under the machine root before any lookup, so each key is
    // resolved beside its neighbours rather than alone.
    for (const auto& c : cases) reg += entry(kMachineRoot, c.key, c.values);
    m.registry(reg);
    // The path has no hive prefix: resolveDisplayName takes the hive as a separate handle and a
    // path relative to it.
    const std::string root = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    // The key is passed again on its own, because the key-based fallbacks work on it; the failure
    // message names the case.
    for (const auto& c : cases)
        EXPECT_EQ(resolveDisplayName(platform::kHkeyLocalMachine, root + c.key, c.key), c.expected) << c.key;
}

// The scan only lists entries: it records where each one lives and its name, and leaves publisher
// and size empty for the detail reader to fill.
TEST(RegistryScan, RecordsCarryTheirKeyPaths) {
    FixtureMachine m;
    m.registry(entry(kMachineRoot, "7-Zip", "\"DisplayName\"=\"7-Zip 23.01\"\n\"Publisher\"=\"Igor\"\n") +
               entry(kUserRoot, "UserApp", "\"DisplayName\"=\"User App\"\n"));
    auto list = scanInstalledSoftware();
    // One entry from each of two roots, with no duplicates to merge.
    ASSERT_EQ(list.size(), 2u);
    const SoftwareInfo& zip = list[0];
    EXPECT_EQ(zip.displayName, "7-Zip 23.01");
    EXPECT_EQ(zip.orgPath, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\7-Zip");
    // regPath is orgPath without the hive name, as used with the hive handle.
    EXPECT_EQ(zip.regPath, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\7-Zip");
    EXPECT_EQ(zip.hive, platform::kHkeyLocalMachine);
    EXPECT_EQ(zip.publisher, "");  // left to the detail reader
    EXPECT_EQ(zip.size.text, "");
    const SoftwareInfo& user = list[1];
    EXPECT_EQ(user.hive, platform::kHkeyCurrentUser);
    // The per-user path keeps the "Software" spelling of its own root rather than the machine
    // root's upper case.
    EXPECT_EQ(user.regPath, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\UserApp");
}

// "Shared" exists under the same key in the native and 32-bit machine roots, and only the native
// one is kept. "Notepad Plus" and "NOTEPAD PLUS" sit under different keys and roots but match
// without case, so they merge and keep the machine entry. "Old Tool" has a key of its own and
// stays.
TEST(RegistryScan, MergesByKeyThenByNameAndSortsBytewise) {
    FixtureMachine m;
    m.registry(entry(kMachineRoot, "Shared", "\"DisplayName\"=\"Native Shared\"\n") +
               entry(kWowRoot, "Shared", "\"DisplayName\"=\"Wow Shared\"\n") +
               entry(kMachineRoot, "AppA", "\"DisplayName\"=\"Notepad Plus\"\n") +
               entry(kUserRoot, "AppB", "\"DisplayName\"=\"NOTEPAD PLUS\"\n") +
               entry(kMachineRoot, "Greek1", "\"DisplayName\"=\"\xCE\xB1lpha\"\n") +
               entry(kMachineRoot, "Greek2", "\"DisplayName\"=\"\xCE\x91lpha\"\n") +
               entry(kMachineRoot, "Zulu", "\"DisplayName\"=\"Zulu\"\n") +
               entry(kMachineRoot, "apple", "\"DisplayName\"=\"apple\"\n") +
               entry(kUserRoot, "Chinese", "\"DisplayName\"=\"\xE5\xBE\xAE\xE4\xBF\xA1\"\n") +
               entry(kWowRoot, "Wow", "\"DisplayName\"=\"Old Tool\"\n"));
    auto list = scanInstalledSoftware();
    // The order is bytewise: upper case before lower ("Zulu" before "apple"), and names with bytes
    // at or above 0x80 after all ASCII, compared byte by byte among themselves.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Native Shared", "Notepad Plus", "Old Tool", "Zulu", "apple",
                                                     "\xCE\x91lpha", "\xCE\xB1lpha", "\xE5\xBE\xAE\xE4\xBF\xA1"}));
    auto notepad = std::find_if(list.begin(), list.end(), [](auto& s) { return s.displayName == "Notepad Plus"; });
    // Checks which twin survived the case-insensitive merge, not only its spelling.
    EXPECT_EQ(notepad->hive, platform::kHkeyLocalMachine);
}

// A program reinstalled for one user leaves the machine-wide entry of its old
// build behind, under the same name: of such twins the list keeps one whose
// program is there (its uninstaller's or its icon's file), else the first in
// root and enumeration order. Each name below is one pair of twins.
TEST(RegistryScan, TwinsOfOneNameKeepTheOneWhoseProgramIsThere) {
    // Only these files exist on the fixture drives; any uninstaller or icon path outside them
    // counts as gone.
    FixtureMachine m;
    m.file("C:\\Users\\User\\AppData\\Local\\Widget\\uninst.exe")
        .file("C:\\Apps\\Gadget\\gadget.exe")
        .file("C:\\Apps\\Both\\uninst.exe")
        .file("C:\\Apps\\Live\\uninst.exe");
    // An UninstallString whose quoted program does not exist, shared by every stale twin.
    const std::string gone = "\"UninstallString\"=\"\\\"C:\\\\Gone\\\\uninst.exe\\\" /S\"\n";
    auto uninstaller = [](const std::string& folder) {
        return "\"UninstallString\"=\"\\\"" + FixtureMachine::regEscaped(folder) + "\\\\uninst.exe\\\" /S\"\n";
    };
    m.registry(
        // Both roots: the stale machine-wide entry first, the live per-user one second.
        entry(kMachineRoot, "Widget", "\"DisplayName\"=\"Widget\"\n" + gone) +
        entry(kUserRoot, "WidgetUser",
              "\"DisplayName\"=\"Widget\"\n" + uninstaller("C:\\Users\\User\\AppData\\Local\\Widget")) +
        // One root, names equal but for case; only the icon's file is there.
        entry(kMachineRoot, "GadgetA", "\"DisplayName\"=\"Gadget\"\n" + gone) +
        entry(kMachineRoot, "GadgetB", "\"DisplayName\"=\"GADGET\"\n" + gone +
                                           "\"DisplayIcon\"=\"\\\"C:\\\\Apps\\\\Gadget\\\\gadget.exe\\\",0\"\n") +
        // Equals keep the first: both there, both gone.
        entry(kMachineRoot, "BothA", "\"DisplayName\"=\"Both\"\n" + uninstaller("C:\\Apps\\Both")) +
        entry(kUserRoot, "BothB", "\"DisplayName\"=\"Both\"\n" + uninstaller("C:\\Apps\\Both")) +
        entry(kMachineRoot, "NoneA", "\"DisplayName\"=\"None\"\n" + gone) +
        entry(kWowRoot, "NoneB", "\"DisplayName\"=\"None\"\n") +
        // The first is there: a later twin whose files are gone does not replace it.
        entry(kMachineRoot, "LiveA", "\"DisplayName\"=\"Live\"\n" + uninstaller("C:\\Apps\\Live")) +
        entry(kUserRoot, "LiveB", "\"DisplayName\"=\"Live\"\n" + gone) +
        // One key name in both roots (an installer's own key, for the machine and then for one user).
        entry(kMachineRoot, "Inno_is1", "\"DisplayName\"=\"Inno\"\n" + gone) +
        entry(kUserRoot, "Inno_is1", "\"DisplayName\"=\"Inno\"\n" + uninstaller("C:\\Apps\\Live")));
    // Each record is its name plus its full key, so the test shows which twin survived and not
    // only its name.
    std::vector<std::string> kept;
    for (const SoftwareInfo& info : scanInstalledSoftware()) kept.push_back(info.displayName + " " + info.orgPath);
    // Sorted by name. "GADGET" wins through its icon file. "Inno" keeps the per-user copy of the
    // key because only that one's uninstaller exists. "None" keeps the first machine entry, as
    // neither twin has a file.
    EXPECT_EQ(kept, (std::vector<std::string>{std::string("Both ") + kMachineRoot + "\\BothA",
                                              std::string("GADGET ") + kMachineRoot + "\\GadgetB",
                                              std::string("Inno ") + kUserRoot + "\\Inno_is1",
                                              std::string("Live ") + kMachineRoot + "\\LiveA",
                                              std::string("None ") + kMachineRoot + "\\NoneA",
                                              std::string("Widget ") + kUserRoot + "\\WidgetUser"}));
}

TEST(RegistryScan, MissingRootsAndEmptyMachine) {
    FixtureMachine m;
    // With no registry written at all, the scan returns an empty list instead of failing on the
    // missing roots.
    EXPECT_TRUE(scanInstalledSoftware().empty());
    m.registry(entry(kUserRoot, "OnlyUser", "\"DisplayName\"=\"Only User\"\n"));
    EXPECT_EQ(names(scanInstalledSoftware()), std::vector<std::string>{"Only User"});
}

TEST(RegistryScan, DamagedHiveLeavesTheOtherRoots) {
    FixtureMachine m;
    m.registry(entry(kUserRoot, "UserApp", "\"DisplayName\"=\"User App\"\n"));
    // Appends a line that is not registry text to the machine hive's file. The per-user root is
    // still read, and the damaged hive contributes nothing.
    std::ofstream(m.root() / "registry" / "HKLM.reg", std::ios::app) << "this line is not registry data\n";
    EXPECT_EQ(names(scanInstalledSoftware()), std::vector<std::string>{"User App"});
}

// The constructor that takes a path defaults the hive to the machine when the path names none,
// stores the path as given, and takes the name after the last separator, where '/' counts as well
// as '\\'.
TEST(SoftwareInfo, KeyPathConstructor) {
    FixtureMachine m;
    SoftwareInfo none("Some\\Other/Path");
    EXPECT_EQ(none.hive, platform::kHkeyLocalMachine);
    EXPECT_EQ(none.regPath, "Some\\Other/Path");
    EXPECT_EQ(none.displayName, "Path");
    SoftwareInfo empty;
    // A default-built record has hive 0 and every flag false.
    EXPECT_EQ(empty.hive, 0);
    EXPECT_FALSE(empty.isOrphaned || empty.isRunningTime || empty.isSystemComponent || empty.isWindowsInstaller);
}

TEST(NameHelpers, GuidAndKbNumbers) {
    // A GUID key is 8-4-4-4-12 hex digits, with braces or without; text may follow the closing
    // brace. An unclosed brace, a non-hex digit or a wrong separator is rejected.
    EXPECT_TRUE(isGuidKey("{12345678-ABCD-ef01-2345-6789abcdef01}"));
    EXPECT_TRUE(isGuidKey("12345678-ABCD-ef01-2345-6789abcdef01"));
    EXPECT_TRUE(isGuidKey("{12345678-ABCD-ef01-2345-6789abcdef01}.trailing"));
    EXPECT_FALSE(isGuidKey("{12345678-ABCD-ef01-2345-6789abcdef01"));
    EXPECT_FALSE(isGuidKey("12345678-ABCD-ef01-2345-6789abcdef0g"));
    EXPECT_FALSE(isGuidKey("12345678+ABCD-ef01-2345-6789abcdef01"));
    EXPECT_FALSE(isGuidKey("short"));
    EXPECT_EQ(kbNumberFromKey("Update.KB5034441"), "KB5034441");
    // The number starts after ".KB" and stops at the '-'; a key that starts with KB and has no dot
    // before it gives nothing.
    EXPECT_EQ(kbNumberFromKey("x.KB12-3"), "KB12");
    EXPECT_EQ(kbNumberFromKey("KB123"), "");
    EXPECT_FALSE(isUsableName(""));
    // A lone '$' is usable; only a ${ placeholder or an empty string is refused.
    EXPECT_FALSE(isUsableName("a${b}"));
    EXPECT_TRUE(isUsableName("$b"));
}
