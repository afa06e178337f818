// Which folder a program lives in: the recorded folder, the icon's and the
// uninstaller's folders, a sibling folder named like it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

// Fills only the name, recorded folder, icon, uninstall command and publisher; every other field
// keeps its default, so each case is judged on these five alone.
SoftwareInfo program(const std::string& name, const std::string& location = {}, const std::string& icon = {},
                     const std::string& uninstall = {}, const std::string& publisher = {}) {
    SoftwareInfo info;
    info.displayName = name;
    info.installLocation = location;
    info.displayIcon = icon;
    info.uninstallString = uninstall;
    info.publisher = publisher;
    return info;
}

}  // namespace

TEST(InstallLocation, CheapEvidenceDecidesInOrder) {
    FixtureMachine m;
    // Beta's recorded folder holds only a text file, so it has no program; Gamma's holds a .dat
    // whose name says Uninstall, which counts as evidence on its own.
    m.file("C:\\Program Files\\Alpha\\alpha.exe")
        .file("C:\\Program Files\\Beta\\readme.txt")
        .file("C:\\Program Files\\Beta Real\\bin\\beta.exe")
        .file("C:\\Program Files\\Gamma\\Uninstall Gamma.dat")
        .file("C:\\Program Files\\Delta\\unins000.exe")
        .file("C:\\Windows\\System32\\rundll32.exe")
        .folder("C:\\Program Files\\Empty");
    // Each case is checked through resolveInstallLocation, with what printed on failure.
    struct Case {
        const char* what;
        SoftwareInfo info;
        std::string expected;
    } cases[] = {
        {"recorded folder with an .exe", program("Alpha", "C:\\Program Files\\Alpha"), "C:\\Program Files\\Alpha"},
        {"recorded folder with an uninstall file", program("Gamma", "C:\\Program Files\\Gamma"),
         "C:\\Program Files\\Gamma"},
        {"folder without programs gives way to the icon's",
         program("Beta", "C:\\Program Files\\Beta", "\"C:\\Program Files\\Beta Real\\bin\\beta.exe\",0"),
         "C:\\Program Files\\Beta Real\\bin"},
        {"the uninstaller's folder",
         program("Delta", "", "", "\"C:\\Program Files\\Delta\\unins000.exe\" /S"), "C:\\Program Files\\Delta"},
        {"an uninstaller in the system folder says nothing",
         program("KB1234567", "", "", "C:\\Windows\\System32\\rundll32.exe x.dll,Remove"), ""},
        {"a missing recorded folder is dropped", program("KB7654321", "C:\\Program Files\\Gone"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveInstallLocation(c.info), c.expected) << c.what;
    // A system folder like SysWOW64 says nothing, as System32 does above, and a bare file name
    // with no folder gives no folder either.
    EXPECT_EQ(installDirFromUninstallString("C:\\Windows\\SysWOW64\\x.exe"), "");
    EXPECT_EQ(installDirFromUninstallString("unins000.exe /S"), "");
}

// Quotes are stripped and a trailing icon index, even a negative one with blanks around it, is cut
// off. The extension must be .exe all lower or all upper: app.Exe and app.ico give nothing.
TEST(InstallLocation, DisplayIconNamesAnExecutable) {
    struct Case {
        const char* icon;
        const char* expected;
    } cases[] = {
        {"C:\\App\\app.exe,0", "C:\\App\\app.exe"},
        {"\"C:\\App\\app.exe\",0", "C:\\App\\app.exe"},
        {"\"C:\\App\\app.exe\"", "C:\\App\\app.exe"},
        {"C:\\App\\APP.EXE", "C:\\App\\APP.EXE"},
        {"C:\\App\\app.Exe", ""},
        // Only a trailing ",<digits>" is an icon index; a comma elsewhere is part of the path.
        {"C:\\App, Inc\\app.exe", "C:\\App, Inc\\app.exe"},
        {"E:\\Apps\\Draw, Paint & Print\\dpp.exe,0", "E:\\Apps\\Draw, Paint & Print\\dpp.exe"},
        {"\"E:\\Apps\\Draw, Paint & Print\\dpp.exe\", -12 ", "E:\\Apps\\Draw, Paint & Print\\dpp.exe"},
        {"C:\\A,1\\app.exe", "C:\\A,1\\app.exe"},
        {"C:\\App\\app.ico", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(exePathFromDisplayIcon(c.icon), c.expected) << c.icon;
}

// Going by these cases: KB followed by digits only, in capitals, or a name beginning Security
// Update for or Update for. A name that merely contains the words, like Microsoft Security Update,
// is not one.
TEST(InstallLocation, WindowsUpdateEntries) {
    struct Case {
        const char* name;
        bool update;
    } cases[] = {
        {"KB1234567", true},        {"kb12345", false},          {"KB12345a8", false},
        {"Security Update for X", true}, {"Microsoft Security Update", false}, {"Update for Office", true},
        {"Updater", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWindowsUpdateEntry(program(c.name)), c.update) << c.name;
}

// A non-ASCII name is kept as given, then its brand's names follow, then the publisher lowercased
// without its parenthesis; a one-letter publisher such as M adds nothing.
TEST(InstallLocation, KeywordsFromNameBrandAndPublisher) {
    EXPECT_EQ(vendorKeywords(program("微信 3.9"), "Tencent (China)"),
              (std::vector<std::string>{"微信 3.9", "wechat", "weixin", "tencent"}));
    EXPECT_EQ(vendorKeywords(program("Visual Studio Code (User)"), "M"),
              (std::vector<std::string>{"visual studio code", "code", "vscode"}));
    std::vector<std::string> words;
    // A one-letter word is dropped, trailing blanks are trimmed and case folded, so the second foo
    // is a duplicate. A parenthesis is cut, leaving nothing of (Bar) and ab of Ab (x); a leading
    // blank stays.
    for (const char* text : {"A", "Foo  \t", "foo", " x", "(Bar)", "Ab (x)"}) addKeyword(words, text);
    EXPECT_EQ(words, (std::vector<std::string>{"foo", " x", "ab"}));
}

TEST(InstallLocation, SiblingFolderWithTheBestScore) {
    FixtureMachine m;
    // Keywords: "acme tools", "acme corp". A folder that ties to none by
    // whole words scores nothing, whatever letters it shares with one.
    const SoftwareInfo acme = program("Acme Tools", "C:\\Apps\\Old", "", "", "Acme Corp");
    m.folder("C:\\Apps\\Old").folder("C:\\Apps\\ac").folder("C:\\Apps\\Tools").folder("C:\\Apps\\Acmes");
    m.file("C:\\Apps\\Acme Toolbox\\toolbox.exe").file("C:\\Apps\\Acme Toolbox\\uninst.exe");
    // None of these folders ties by whole words: Acme Toolbox scores nothing despite holding a
    // program and an uninstaller, since Toolbox is not Tools.
    EXPECT_EQ(findSiblingInstallDir("C:\\Apps", acme), "");
    m.folder("C:\\Apps\\Acme");
    EXPECT_EQ(findSiblingInstallDir("C:\\Apps", acme), "C:\\Apps\\Acme");  // 30: named after the publisher
    // A folder with a number the program's name lacks is another program's.
    m.file("C:\\Apps\\Acme Tools 3\\tool.exe").file("C:\\Apps\\Acme Tools 3\\uninst.exe");
    // Acme Tools 3 holds a program and an uninstaller, yet the 3 the name lacks rules it out, so
    // Acme's 30 still wins.
    EXPECT_EQ(findSiblingInstallDir("C:\\Apps", acme), "C:\\Apps\\Acme");
    m.folder("C:\\Apps\\Acme-Tools").folder("C:\\Apps\\Acme_Tools");
    EXPECT_EQ(findSiblingInstallDir("C:\\Apps", acme), "C:\\Apps\\Acme-Tools");  // 50, the first of equals
    m.file("C:\\Apps\\Acme_Tools\\tool.exe").file("C:\\Apps\\Acme_Tools\\uninst.exe");
    // Now Acme_Tools holds a program (10) and an uninstaller (15) on top of its 50, so it beats
    // Acme-Tools.
    EXPECT_EQ(findSiblingInstallDir("C:\\Apps", acme), "C:\\Apps\\Acme_Tools");  // 50 + 10 + 15
    m.folder("C:\\Apps\\ACME TOOLS");
    EXPECT_EQ(findSiblingInstallDir("C:\\Apps", acme), "C:\\Apps\\ACME TOOLS");  // 100 beats 75
    EXPECT_EQ(findSiblingInstallDir("C:\\Nowhere", acme), "");
    // Keywords come from name and publisher, and x gives none long enough, so no folder is looked
    // at.
    EXPECT_EQ(findSiblingInstallDir("C:\\Apps", program("x")), "");  // no keyword of two characters

    // A stale program is not given another's folder by a name that merely
    // begins it, nor by another version's; a folder that leaves the version
    // out is the program's.
    m.file("E:\\Apps\\Padlock Pro\\padlock.exe").file("E:\\Apps\\Contoso Draw 2024\\draw.exe");
    const SoftwareInfo draw2018 = program("Contoso Draw 2018", "E:\\Apps\\Contoso Draw 2018", "", "", "Contoso");
    // Pad only begins Padlock, so it is no whole-word tie.
    EXPECT_EQ(findSiblingInstallDir("E:\\Apps", program("Pad", "E:\\Apps\\Pad")), "");
    EXPECT_EQ(findSiblingInstallDir("E:\\Apps", draw2018), "");
    // Contoso Draw 2024 carries a number this name lacks, so it is another program's.
    EXPECT_EQ(findSiblingInstallDir("E:\\Apps", program("Contoso Draw", "E:\\Apps\\Contoso Draw")), "");
    m.file("E:\\Apps\\Contoso Draw\\draw.exe");
    EXPECT_EQ(findSiblingInstallDir("E:\\Apps", draw2018), "E:\\Apps\\Contoso Draw");

    // Through resolveInstallLocation: a brand's folder next to the recorded one.
    m.file("C:\\Program Files\\Tencent\\WeChat\\WeChat.exe").folder("C:\\Program Files\\Tencent\\Old");
    // The recorded Old folder holds no program, so its siblings in Tencent are scored; the brand
    // keyword wechat picks WeChat.
    EXPECT_EQ(resolveInstallLocation(program("微信", "C:\\Program Files\\Tencent\\Old")),
              "C:\\Program Files\\Tencent\\WeChat");
}

TEST(InstallLocation, FolderTestsOnlyLookAtFixedDrives) {
    FixtureMachine m;
    m.setting("drives", "D", "removable");
    m.file("C:\\A\\app.EXE").file("C:\\B\\app.exe.txt").file("C:\\C\\MyUninstaller.dat").file("D:\\A\\app.exe");
    m.folder("C:\\D\\sub.exe");
    EXPECT_TRUE(dirHasExe(L"C:\\A"));
    EXPECT_FALSE(dirHasExe(L"C:\\B"));
    EXPECT_FALSE(dirHasExe(L"C:\\D"));  // a folder named like a program is none
    EXPECT_FALSE(dirHasExe(L"D:\\A"));
    EXPECT_FALSE(dirHasExe(L"C:\\Missing"));
    // Network paths are refused whatever mix of slashes names them.
    for (const wchar_t* network : {L"\\\\server\\share", L"//server/share", L"\\/server/share"}) {
        EXPECT_FALSE(dirHasExe(network));
        EXPECT_FALSE(dirHasUninstaller(network));
    }
    EXPECT_TRUE(dirHasUninstaller(L"C:\\C"));
    EXPECT_FALSE(dirHasUninstaller(L"C:\\A"));
}

// The folder holds 5001 entries in all: the answer is no. With one removed, 5000 are listed and
// z.exe is found.
TEST(InstallLocation, LargeFolderIsNotListedPastItsLimit) {
    FixtureMachine m;
    // 5000 entries before the only program: too many to tell.
    m.file("C:\\Big\\z.exe");
    for (int i = 0; i < 5000; ++i) std::ofstream(m.host("C:\\Big") / ("a" + std::to_string(10000 + i) + ".dat"));
    EXPECT_FALSE(dirHasExe(L"C:\\Big"));
    std::filesystem::remove(m.host("C:\\Big\\a10000.dat"));
    EXPECT_TRUE(dirHasExe(L"C:\\Big"));
}
