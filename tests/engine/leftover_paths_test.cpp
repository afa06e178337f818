#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kLocal = "C:\\Users\\User\\AppData\\Local";
const std::string kRoaming = "C:\\Users\\User\\AppData\\Roaming";
const std::string kStartMenu = kRoaming + "\\Microsoft\\Windows\\Start Menu";
const std::string kCommonStartMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu";

// A leftover entry whose key recorded installLocation.
SoftwareInfo orphan(const std::string& name, const std::string& publisher, const std::string& installLocation = {},
                    const std::string& uninstallString = {}) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.publisher = publisher;
    sw.installLocation = installLocation;
    sw.recordedInstallLocation = installLocation;
    sw.uninstallString = uninstallString;
    sw.isOrphaned = true;
    return sw;
}

// The entry's leftovers judged against what the machine holds now.
std::vector<std::string> candidates(const SoftwareInfo& sw, bool force) {
    return residualCandidates(sw, force, otherPrograms({}, {sw.orgPath}));
}

}  // namespace

TEST(LeftoverPaths, EveryPlaceInOrderEachOnce) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    for (const std::string& dir : std::vector<std::string>{kLocal + "\\Acme Tool", kLocal + "\\Programs\\Acme Tool", kRoaming + "\\Acme", "C:\\ProgramData\\Acme Tool",
          kCommonStartMenu + "\\Acme Tool", kStartMenu + "\\Programs\\Acme", "C:\\Users\\User\\Desktop\\Acme",
          "D:\\Tools\\Acme Tool"})
        m.folder(dir);
    m.file("C:\\Users\\User\\Desktop\\Acme Tool.lnk").file("C:\\Users\\Public\\Desktop\\Acme.lnk");

    const std::vector<std::string> expected = {
        kLocal + "\\Acme Tool", kLocal + "\\Programs\\Acme Tool", "C:\\ProgramData\\Acme Tool",
        kCommonStartMenu + "\\Acme Tool", "C:\\Users\\User\\Desktop\\Acme Tool.lnk", kRoaming + "\\Acme",
        kStartMenu + "\\Programs\\Acme", "D:\\Tools\\Acme Tool",
    };
    SoftwareInfo sw = orphan("Acme Tool", "Acme", "D:\\Tools\\Acme Tool");
    EXPECT_EQ(candidates(sw, false), expected);

    sw.isOrphaned = false;
    EXPECT_TRUE(candidates(sw, false).empty());
    EXPECT_EQ(candidates(sw, true), expected);

    EXPECT_EQ(candidates(orphan("Acme", "Acme"), false),
              (std::vector<std::string>{kRoaming + "\\Acme", kStartMenu + "\\Programs\\Acme",
                                        "C:\\Users\\Public\\Desktop\\Acme.lnk"}));
}

TEST(LeftoverPaths, InstallFolderOrTheUninstallersFolder) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    m.folder("C:\\Program Files\\Acme").folder("D:\\Apps\\Acme").file("C:\\Windows\\unins.exe");
    EXPECT_TRUE(candidates(orphan("Acme", "", "C:\\Program Files\\Acme"), false).empty());
    EXPECT_TRUE(candidates(orphan("X", "", "", "C:\\Windows\\unins.exe /S"), false).empty());
    EXPECT_EQ(candidates(orphan("Acme", "", "", "\"D:\\Apps\\Acme\\unins.exe\" /S"), false),
              std::vector<std::string>{"D:\\Apps\\Acme"});
    // Nothing ties the uninstaller's folder to an entry of another name.
    EXPECT_TRUE(candidates(orphan("X", "", "", "\"D:\\Apps\\Acme\\unins.exe\" /S"), false).empty());
    // An install folder written as one of its NTFS streams names the folder
    // (C:\Windows, D:\Apps\Acme) itself: never offered in that form.
    for (const char* folder : {"C:\\Windows::$INDEX_ALLOCATION", "D:\\Apps\\Acme:$I30:$INDEX_ALLOCATION",
                               "D:\\Apps\\Acme::$DATA"}) {
        m.folder(folder);  // the hosted drives keep such names as plain folders
        EXPECT_TRUE(candidates(orphan("X", "", folder), false).empty()) << folder;
    }
    // A broken entry whose install folder is a user's well-known folder lists nothing.
    for (const char* folder : {"C:\\Users\\User\\Downloads", "C:\\Users\\User\\AppData", "C:\\Users\\User\\Documents\\",
                               "C:\\Users\\User\\Desktop\\..\\Downloads"})
        EXPECT_TRUE(candidates(orphan("X", "", folder), false).empty()) << folder;
}

TEST(LeftoverPaths, NamesThatAreNoFolderNameMakeNoCandidate) {
    FixtureMachine m;
    m.folder(kLocal + "\\Sub\\Dir").folder(kRoaming + "\\Microsoft\\Crypto").folder("C:\\ProgramData\\x");
    for (const char* name : {".", "..", "...", " ", ". .", "Sub\\Dir", "Sub/Dir", "..\\..\\..", "..\\Local"})
        EXPECT_TRUE(candidates(orphan(name, name), false).empty()) << name;
    // A publisher whose folder holds the user's Start menu is not offered either.
    EXPECT_TRUE(candidates(orphan("Nothing Here", "Microsoft"), false).empty());
}

TEST(LeftoverPaths, PublisherFoldersOnlyWhenNoOtherEntryShares) {
    FixtureMachine m;
    m.folder(kRoaming + "\\Mozilla\\Firefox\\Profiles").folder(kLocal + "\\Mozilla Thunderbird");
    m.folder("C:\\ProgramData\\Mozilla").folder(kLocal + "\\Mozilla");
    const SoftwareInfo sw = orphan("Mozilla Thunderbird", "Mozilla");
    const std::vector<std::string> own = {kLocal + "\\Mozilla Thunderbird"};
    // Roaming's Mozilla holds Firefox's profiles: a vendor's folder holding
    // what does not tie to the entry is not its own.
    const std::vector<std::string> withPublisher = {kLocal + "\\Mozilla Thunderbird", kLocal + "\\Mozilla",
                                                    "C:\\ProgramData\\Mozilla"};
    struct Case {
        std::vector<std::string> otherPublishers;
        const std::vector<std::string>& expected;
    } cases[] = {
        {{}, withPublisher},
        {{"Acme", "Mozillas"}, withPublisher},
        {{"Acme", "Mozilla"}, own},
        {{"Mozilla Foundation"}, own},
        {{"  mozilla\t"}, own},
        {{"MOZILLA "}, own},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(residualCandidates(sw, false, {c.otherPublishers, {}}), c.expected)
            << ::testing::PrintToString(c.otherPublishers);
    }
    // A display name that is another entry's publisher names that vendor's folders too.
    EXPECT_EQ(residualCandidates(orphan("Mozilla", "Mozilla"), false, {{}, {}}),
              (std::vector<std::string>{kLocal + "\\Mozilla", kRoaming + "\\Mozilla", "C:\\ProgramData\\Mozilla"}));
    EXPECT_TRUE(residualCandidates(orphan("Mozilla", ""), false, {{"Mozilla Corp."}, {}}).empty());
    EXPECT_TRUE(residualCandidates(orphan("mozilla", "Acme"), false, {{"MOZILLA, Inc"}, {}}).empty());
}

TEST(LeftoverPaths, PublishersComparedAsPeopleWriteThem) {
    FixtureMachine m;
    m.folder(kRoaming + "\\Fabrikam").folder(kLocal + "\\Stale Fabrikam Tool");
    const SoftwareInfo sw = orphan("Stale Fabrikam Tool", "Fabrikam");
    const std::vector<std::string> own = {kLocal + "\\Stale Fabrikam Tool"};
    for (const char* other : {"Fabrikam, Inc.", "FABRIKAM LLC", "Fabrikam GmbH", "fabrikam corporation", "Fabrikam S.A."})
        EXPECT_EQ(residualCandidates(sw, false, {{other}, {}}), own) << other;
    EXPECT_EQ(residualCandidates(sw, false, {{"Fabrikam Studios"}, {}}), own);
    EXPECT_EQ(residualCandidates(sw, false, {{"Fabrikams"}, {}}),
              (std::vector<std::string>{kLocal + "\\Stale Fabrikam Tool", kRoaming + "\\Fabrikam"}));
}

TEST(LeftoverPaths, NameFoldersByTheNameBeforeItsVersion) {
    FixtureMachine m;
    m.folder(kRoaming + "\\Stale Tool").folder("C:\\ProgramData\\Stale Tool").file("C:\\Users\\User\\Desktop\\Stale Tool.lnk");
    SoftwareInfo sw = orphan("Stale Tool (1.0)", "");
    sw.displayVersion = "1.0";
    EXPECT_EQ(candidates(sw, false),
              (std::vector<std::string>{kRoaming + "\\Stale Tool", "C:\\ProgramData\\Stale Tool",
                                        "C:\\Users\\User\\Desktop\\Stale Tool.lnk"}));
}

// The install folder goes on evidence that it is the entry's own: its key
// records it, or it is its icon's or uninstaller's folder and named after it
// or inside a folder so named. The folder the list settled on (installLocation
// here, a guess) is none, whatever its name.
TEST(LeftoverPaths, AnInstallFolderGoesOnlyOnEvidenceThatItIsTheEntrys) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed").setting("environment", "SystemDrive", "C:");
    m.registry(R"([HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\StaleKey]
"DisplayName"="Stale Tool"
"InstallLocation"="%SystemDrive%\\Recorded\\Stale Tool")");
    for (const char* dir : {"D:\\Portable\\PortaChat", "D:\\Apps\\Stale-Tool_x64 2.1", "D:\\Apps\\StaleKey",
                            "C:\\Recorded\\Stale Tool", "D:\\Icons\\Here", "D:\\Apps\\Client", "D:\\Stale Tool\\bin",
                            "D:\\Stale Tool\\Cache\\bin\\x", "D:\\Setups", "D:\\Stale Tool\\uninst"})
        m.folder(dir);
    const std::string recorded = "C:\\Recorded\\Stale Tool";
    struct Case {
        const char* why;
        std::string installLocation, icon, uninstaller;
        std::vector<std::string> offered;
    } cases[] = {
        {"found by searching the disk for Client.exe", "D:\\Portable\\PortaChat", "D:\\Gone\\Client.exe,0", "", {recorded}},
        {"a generic name ties to nothing", "D:\\Apps\\Client", "", "", {recorded}},
        {"a guess whose name ties", "D:\\Apps\\Stale-Tool_x64 2.1", "", "", {recorded}},
        {"a guess named after the key", "D:\\Apps\\StaleKey\\", "", "", {recorded}},
        {"the key's InstallLocation, expanded", recorded, "", "", {recorded}},
        {"the same folder written otherwise", "c:/recorded/stale tool/", "", "", {recorded}},
        {"the icon's folder, nothing tying it", "D:\\Icons\\Here", "D:\\Icons\\Here\\Client.exe,0", "", {recorded}},
        {"the icon's folder in one named after it", "D:\\Stale Tool\\bin", "\"D:\\Stale Tool\\bin\\tool.exe\",0", "",
         {recorded, "D:\\Stale Tool\\bin"}},
        {"the icon's folder deeper in one named after it", "D:\\Stale Tool\\Cache",
         "D:\\Stale Tool\\Cache\\bin\\tool.exe", "", {recorded, "D:\\Stale Tool\\Cache\\bin"}},
        {"the setup program's folder", "", "", "D:\\Setups\\StaleToolSetup.exe /uninstall", {recorded}},
        {"a setup program in a folder named after it", "", "", "D:\\Stale Tool\\bin\\setup.exe /uninstall", {recorded}},
        {"the uninstaller's folder in one named after it", "", "", "\"D:\\Stale Tool\\uninst\\unins000.exe\"",
         {recorded, "D:\\Stale Tool\\uninst"}},
    };
    for (const auto& c : cases) {
        SoftwareInfo sw(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\StaleKey"));
        sw.displayName = "Stale Tool (1.0)";
        sw.displayVersion = "1.0";
        sw.installLocation = c.installLocation;
        sw.displayIcon = c.icon;
        sw.uninstallString = c.uninstaller;
        sw.installLocationInferred = true;  // a guess or not, evidence decides
        sw.isOrphaned = true;
        EXPECT_EQ(candidates(sw, false), c.offered) << c.why;
    }
}

// A folder only a name ties to the entry is not its own when another entry
// bears that name too: a live twin, or a program whose name holds it. That
// holds for the folder the entry's key recorded, and for a folder inside one
// so named, as for any other.
TEST(LeftoverPaths, AFolderTiedOnlyByANameAnotherBearsStays) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    m.folder("D:\\Apps\\Qux").folder(kRoaming + "\\Qux").folder("D:\\Qux\\bin");
    SoftwareInfo sw = orphan("Qux", "", "D:\\Apps\\Qux");
    EXPECT_EQ(residualCandidates(sw, true, {{"Other"}, {}}),
              (std::vector<std::string>{kRoaming + "\\Qux", "D:\\Apps\\Qux"}));
    for (const char* other : {"Qux", "QUX", "Qux Helper", "Qux Labs Inc."})
        EXPECT_EQ(residualCandidates(sw, true, {{other}, {}}), std::vector<std::string>{}) << other;
    EXPECT_EQ(residualCandidates(sw, true, {{"Quxi", "Quick Qu"}, {}}),
              (std::vector<std::string>{kRoaming + "\\Qux", "D:\\Apps\\Qux"}));
    // The folder of its own icon, inside one named after it, is its own unless another bears the name.
    sw.installLocation = "D:\\Qux\\bin";
    sw.displayIcon = "D:\\Qux\\bin\\qux.exe";
    EXPECT_EQ(residualCandidates(sw, true, {{"Other"}, {}}),
              (std::vector<std::string>{kRoaming + "\\Qux", "D:\\Apps\\Qux", "D:\\Qux\\bin"}));
    EXPECT_EQ(residualCandidates(sw, true, {{"Qux"}, {}}), std::vector<std::string>{});
}
