#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kLocal = "C:\\Users\\User\\AppData\\Local";
const std::string kRoaming = "C:\\Users\\User\\AppData\\Roaming";
const std::string kStartMenu = kRoaming + "\\Microsoft\\Windows\\Start Menu";
const std::string kCommonStartMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu";

SoftwareInfo orphan(const std::string& name, const std::string& publisher, const std::string& installLocation = {},
                    const std::string& uninstallString = {}) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.publisher = publisher;
    sw.installLocation = installLocation;
    sw.uninstallString = uninstallString;
    sw.isOrphaned = true;
    return sw;
}

}  // namespace

TEST(LeftoverPaths, EveryPlaceInOrderEachOnce) {
    FixtureMachine m;
    for (const std::string& dir : std::vector<std::string>{kLocal + "\\Acme Tool", kLocal + "\\Programs\\Acme Tool", kRoaming + "\\Acme", "C:\\ProgramData\\Acme Tool",
          kCommonStartMenu + "\\Acme Tool", kStartMenu + "\\Programs\\Acme", "C:\\Users\\User\\Desktop\\Acme",
          "D:\\Tools\\Acme Tool"})
        m.folder(dir);
    m.file("C:\\Users\\User\\Desktop\\Acme Tool.lnk").file("C:\\Users\\Public\\Desktop\\Acme.lnk");

    const std::vector<std::string> expected = {
        kLocal + "\\Acme Tool", kLocal + "\\Programs\\Acme Tool", "C:\\ProgramData\\Acme Tool",
        kCommonStartMenu + "\\Acme Tool", "C:\\Users\\User\\Desktop\\Acme Tool.lnk", kRoaming + "\\Acme",
        kStartMenu + "\\Programs\\Acme", "C:\\Users\\Public\\Desktop\\Acme.lnk", "D:\\Tools\\Acme Tool",
    };
    SoftwareInfo sw = orphan("Acme Tool", "Acme", "D:\\Tools\\Acme Tool");
    EXPECT_EQ(residualCandidates(sw, false), expected);

    sw.isOrphaned = false;
    EXPECT_TRUE(residualCandidates(sw, false).empty());
    EXPECT_EQ(residualCandidates(sw, true), expected);

    EXPECT_EQ(residualCandidates(orphan("Acme", "Acme"), false),
              (std::vector<std::string>{kRoaming + "\\Acme", kStartMenu + "\\Programs\\Acme",
                                        "C:\\Users\\Public\\Desktop\\Acme.lnk"}));
}

TEST(LeftoverPaths, InstallFolderOrTheUninstallersFolder) {
    FixtureMachine m;
    m.folder("C:\\Program Files\\Acme").folder("D:\\Apps\\Acme").file("C:\\Windows\\unins.exe");
    EXPECT_TRUE(residualCandidates(orphan("X", "", "C:\\Program Files\\Acme"), false).empty());
    EXPECT_TRUE(residualCandidates(orphan("X", "", "", "C:\\Windows\\unins.exe /S"), false).empty());
    EXPECT_EQ(residualCandidates(orphan("X", "", "", "\"D:\\Apps\\Acme\\unins.exe\" /S"), false),
              std::vector<std::string>{"D:\\Apps\\Acme"});
    // An install folder written as one of its NTFS streams names the folder
    // (C:\Windows, D:\Apps\Acme) itself: never offered in that form.
    for (const char* folder : {"C:\\Windows::$INDEX_ALLOCATION", "D:\\Apps\\Acme:$I30:$INDEX_ALLOCATION",
                               "D:\\Apps\\Acme::$DATA"}) {
        m.folder(folder);  // the hosted drives keep such names as plain folders
        EXPECT_TRUE(residualCandidates(orphan("X", "", folder), false).empty()) << folder;
    }
    // A broken entry whose install folder is a user's well-known folder lists nothing.
    for (const char* folder : {"C:\\Users\\User\\Downloads", "C:\\Users\\User\\AppData", "C:\\Users\\User\\Documents\\",
                               "C:\\Users\\User\\Desktop\\..\\Downloads"})
        EXPECT_TRUE(residualCandidates(orphan("X", "", folder), false).empty()) << folder;
}

TEST(LeftoverPaths, NamesThatAreNoFolderNameMakeNoCandidate) {
    FixtureMachine m;
    m.folder(kLocal + "\\Sub\\Dir").folder(kRoaming + "\\Microsoft\\Crypto").folder("C:\\ProgramData\\x");
    for (const char* name : {".", "..", "...", " ", ". .", "Sub\\Dir", "Sub/Dir", "..\\..\\..", "..\\Local"})
        EXPECT_TRUE(residualCandidates(orphan(name, name), false).empty()) << name;
    // A publisher whose folder holds the user's Start menu is not offered either.
    EXPECT_TRUE(residualCandidates(orphan("Nothing Here", "Microsoft"), false).empty());
}

TEST(LeftoverPaths, PublisherFoldersOnlyWhenNoOtherEntryShares) {
    FixtureMachine m;
    m.folder(kRoaming + "\\Mozilla\\Firefox\\Profiles").folder(kLocal + "\\Mozilla Thunderbird");
    m.folder("C:\\ProgramData\\Mozilla").folder(kLocal + "\\Mozilla");
    const SoftwareInfo sw = orphan("Mozilla Thunderbird", "Mozilla");
    const std::vector<std::string> own = {kLocal + "\\Mozilla Thunderbird"};
    const std::vector<std::string> withPublisher = {kLocal + "\\Mozilla Thunderbird", kLocal + "\\Mozilla",
                                                    kRoaming + "\\Mozilla", "C:\\ProgramData\\Mozilla"};
    struct Case {
        std::vector<std::string> otherPublishers;
        const std::vector<std::string>& expected;
    } cases[] = {
        {{}, withPublisher},
        {{"Acme", "Mozillas", "Mozilla Foundation"}, withPublisher},
        {{"Acme", "Mozilla"}, own},
        {{"  mozilla\t"}, own},
        {{"MOZILLA "}, own},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(residualCandidates(sw, false, {c.otherPublishers, {}}), c.expected)
            << ::testing::PrintToString(c.otherPublishers);
    }
    // The entry's own display-name folders stay whatever the others publish.
    EXPECT_EQ(residualCandidates(orphan("Mozilla", "Mozilla"), false, {{"Mozilla"}, {}}),
              (std::vector<std::string>{kLocal + "\\Mozilla", kRoaming + "\\Mozilla", "C:\\ProgramData\\Mozilla"}));
}
