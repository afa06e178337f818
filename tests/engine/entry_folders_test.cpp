// The folders the listed programs hold: which folders count as another
// entry's, and how that keeps one entry's leftovers off another's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kPrograms = "C:\\Users\\User\\AppData\\Local\\Programs";
const std::string kOther = kPrograms + "\\Other App";

SoftwareInfo listed(const std::string& key, const std::string& location, const std::string& icon = {},
                    const std::string& uninstall = {}) {
    SoftwareInfo info;
    info.displayName = key;
    info.orgPath = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + key;
    info.installLocation = location;
    info.displayIcon = icon;
    info.uninstallString = uninstall;
    return info;
}

// Other App in the user's Programs folder, VLC under Program Files, a tool
// loose in D:\Apps, and entries whose files lie in folders many programs share.
std::vector<SoftwareInfo> machineList() {
    return {
        listed("Other App", "", "\"" + kOther + "\\OtherApp.exe\",0", "\"" + kOther + "\\Uninstall.exe\""),
        listed("VLC", "C:\\Program Files\\VideoLAN\\VLC"),
        listed("Loose", "", "D:\\Apps\\tool.exe"),
        listed("Old InstallShield", "", "", "C:\\WINDOWS\\IsUninst.exe -f\"C:\\WINDOWS\\x.isu\""),
        listed("Local Icon", "", "C:\\Users\\User\\AppData\\Local\\icon.exe,0"),
        listed("Data Uninstaller", "", "", "C:\\ProgramData\\uninstall.exe /S"),
        listed("Installer Product", "", "", "MsiExec.exe /X{12345678-1234-1234-1234-123456789012}"),
        listed("Ünïcode", "D:\\Ünïcode Äpp"),
    };
}

}  // namespace

TEST(EntryFolders, OwnFoldersAreTheInstallIconAndUninstallerFolders) {
    const SoftwareInfo info = listed("X", "D:\\X", "\"D:\\X\\bin\\x.exe\",1", "\"D:\\X\\uninst.exe\" /S");
    EXPECT_EQ(ownFolders(info), (std::vector<std::string>{"D:\\X", "D:\\X\\bin"}));
    EXPECT_TRUE(ownFolders(listed("M", "", "", "MsiExec.exe /X{1}")).empty());
    // A comma in the icon's path is part of it: the folder is the program's, not E:\Apps.
    EXPECT_EQ(ownFolders(listed("Draw", "", "E:\\Apps\\Draw, Paint & Print\\dpp.exe,0")),
              (std::vector<std::string>{"E:\\Apps\\Draw, Paint & Print"}));
}

TEST(EntryFolders, AnotherEntrysFolderByComponentWithSharedRootsLeftOut) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    m.file(kOther + "\\OtherApp.exe").file("C:\\Program Files\\VideoLAN\\VLC\\vlc.exe");
    const EntryFolders held(machineList());
    struct Case {
        std::string folder;
        bool another;
    } cases[] = {
        {kOther, true},
        {"c:/users/user/appdata/local/programs/other app/", true},  // case and separators
        {kOther + ". ", true},                                      // Windows drops trailing dots and blanks
        {kOther + "\\data", true},                                  // inside it
        {kPrograms + "\\Other App 2", false},                       // a component, not a prefix
        {kPrograms + "\\Other", false},
        {kPrograms + "\\Stale Tool", false},
        {kPrograms, true},  // it holds Other App
        {"C:\\Program Files\\VideoLAN", true},
        {"C:\\Program Files\\VideoLAN\\VLC\\plugins", true},
        {"C:\\Program Files\\Stale Tool", false},
        {"D:\\Apps\\Stale", true},  // a program's loose folder holds nobody else's
        {"d:\\üNÏCODE äPP\\cache", true},
        // Shared roots by nature: what lies inside them is not theirs.
        {"C:\\Windows\\Stale", false},
        {"C:\\Users\\User\\AppData\\Local\\Stale Tool", false},
        {"C:\\ProgramData\\Stale Tool", false},
        {"C:\\Users\\User\\AppData\\Local\\Temp", true},  // protected inside a protected one
        {"relative\\folder", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAnotherEntrysFolder(c.folder, held), c.another) << c.folder;

    // An entry's own folders are not another's.
    const std::string self = machineList()[0].orgPath;
    EXPECT_FALSE(isAnotherEntrysFolder(kOther, held, self));
    EXPECT_TRUE(isAnotherEntrysFolder("C:\\Program Files\\VideoLAN", held, self));
    // Entries left out of the set hold nothing.
    EXPECT_FALSE(isAnotherEntrysFolder(kOther, EntryFolders(machineList(), {self})));
    EXPECT_FALSE(isAnotherEntrysFolder(kOther, EntryFolders()));
}

TEST(EntryFolders, LeftoversNeverIncludeAnotherEntrysFolder) {
    FixtureMachine m;
    m.file(kOther + "\\OtherApp.exe").file(kOther + "\\data.db");
    m.file("C:\\Users\\User\\AppData\\Roaming\\Other App Old\\cfg.ini");
    const std::vector<SoftwareInfo> list = machineList();
    // A stale entry that records Other App's folder, whose name ties to it, and
    // whose publisher is named like it.
    SoftwareInfo stale = listed("Other App Old", kOther);
    stale.publisher = "Other App";
    const std::vector<std::string> own = {"C:\\Users\\User\\AppData\\Roaming\\Other App Old"};
    EXPECT_EQ(residualCandidates(stale, true, otherPrograms(list, {stale.orgPath})), own);
    EXPECT_EQ(residualCandidates(stale, true, otherPrograms(list, {})), own);
    // Left out with it, Other App's folder is still no folder of the stale
    // entry's name, and the loose files in it are no child of its own.
    EXPECT_EQ(residualCandidates(stale, true, otherPrograms(list, {stale.orgPath, list[0].orgPath})), own);
}

namespace {

const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kMachineKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kUserKey = "HKEY_CURRENT_USER\\" + kUninstall;
const std::string kWowKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A machine whose registry records more than a list shows: twins under both
// hives, a nameless entry, a 32-bit entry sharing a 64-bit one's key name, a
// program installed after the list was made, and an installer product whose
// recorded folder the detail reader replaced.
void recordEverything(FixtureMachine& m) {
    m.setting("drives", "D", "fixed");
    m.registry("[" + kMachineKey + "QuxMachine]\n\"DisplayName\"=\"Qux\"\n\"InstallLocation\"=\"D:\\\\Gone\\\\Qux\"\n\n"
               "[" + kUserKey + "QuxUser]\n\"DisplayName\"=\"Qux\"\n\"Publisher\"=\"Qux Labs\"\n"
               "\"InstallLocation\"=\"%LOCALAPPDATA%\\\\Programs\\\\Qux\"\n\n"
               "[" + kUserKey + "_is1]\n\"InstallLocation\"=\"D:\\\\Nameless\"\n\n"
               "[" + kMachineKey + "Tool]\n\"DisplayName\"=\"Tool\"\n\"InstallLocation\"=\"D:\\\\Tool64\"\n\n"
               "[" + kWowKey + "Tool]\n\"DisplayName\"=\"Tool (32-bit)\"\n"
               "\"DisplayIcon\"=\"\\\"D:\\\\Tool32\\\\bin\\\\tool.exe\\\",0\"\n"
               "\"UninstallString\"=\"\\\"D:\\\\Tool32\\\\uninst.exe\\\" /S\"\n\n"
               "[" + kUserKey + "New]\n\"DisplayName\"=\"Installed Since\"\n\"InstallLocation\"=\"D:\\\\New\"\n\n"
               "[" + kMachineKey + "Viewer]\n\"DisplayName\"=\"Viewer\"\n"
               "\"DisplayIcon\"=\"D:\\\\Viewer\\\\viewer.exe,0\"\n\n"
               "[" + kMachineKey + "{11111111-2222-3333-4444-555555555555}]\n\"DisplayName\"=\"Bin Product\"\n"
               "\"InstallLocation\"=\"D:\\\\Product\\\\\"\n"
               "\"DisplayIcon\"=\"C:\\\\Windows\\\\Installer\\\\{11111111-2222-3333-4444-555555555555}\\\\p.exe\"\n"
               "\"UninstallString\"=\"MsiExec.exe /X{11111111-2222-3333-4444-555555555555}\"\n");
    m.file("C:\\Users\\User\\AppData\\Local\\Programs\\Qux\\qux.exe").file("D:\\Product\\bin\\product.exe");
}

bool held(const std::string& folder, const OtherPrograms& others) { return isAnotherEntrysFolder(folder, others.folders); }

}  // namespace

TEST(FreshGuard, HoldsEveryEntryTheRegistryRecordsNowButTheOnesLeftOut) {
    FixtureMachine m;
    recordEverything(m);
    const std::vector<SoftwareInfo> recorded = readRecordedEntries();
    ASSERT_EQ(recorded.size(), 8u);
    // The 32-bit view's entry comes last, named as the scan names it.
    EXPECT_EQ(recorded.back().orgPath, kWowKey + "Tool");
    EXPECT_EQ(recorded.back().regPath, "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool");
    EXPECT_EQ(recorded.back().uninstallString, "\"D:\\Tool32\\uninst.exe\" /S");

    // The list as a cache made an hour ago holds only the stale twin, and the
    // installer product with the folder the detail reader put in its place.
    SoftwareInfo stale = listed("Qux", "D:\\Gone\\Qux");
    stale.orgPath = kMachineKey + "QuxMachine";
    SoftwareInfo product = listed("Bin Product", "C:\\Windows\\Installer\\{11111111-2222-3333-4444-555555555555}");
    product.orgPath = kMachineKey + "{11111111-2222-3333-4444-555555555555}";
    const std::vector<SoftwareInfo> list = {stale, product};

    const OtherPrograms others = otherPrograms(list, {stale.orgPath});
    struct Case {
        const char* why;
        std::string folder;
        bool another;
    } cases[] = {
        {"the live twin, recorded with a variable", "C:\\Users\\User\\AppData\\Local\\Programs\\Qux", true},
        {"the nameless entry", "D:\\Nameless\\data", true},
        {"the 64-bit Tool", "D:\\Tool64", true},
        {"the 32-bit Tool by its uninstaller", "D:\\Tool32", true},
        {"the 32-bit Tool by its icon", "D:\\Tool32\\bin", true},
        {"installed since the list was made", "D:\\New", true},
        {"an entry that names it by its icon alone", "D:\\Viewer", true},
        {"the recorded folder the detail reader replaced", "D:\\Product", true},
        {"the stale entry's own folder", "D:\\Gone\\Qux", false},
        {"nobody's", "D:\\Stale", false},
    };
    for (const auto& c : cases) EXPECT_EQ(held(c.folder, others), c.another) << c.why;
    EXPECT_NE(std::find(others.names.begin(), others.names.end(), "Qux Labs"), others.names.end());

    // Left out by key path as the list names it: the 32-bit entry alone, not
    // its 64-bit namesake; key paths compare without case.
    const OtherPrograms without32 = otherPrograms({}, {kWowKey + "TOOL"});
    EXPECT_FALSE(held("D:\\Tool32", without32));
    EXPECT_TRUE(held("D:\\Tool64", without32));
    const OtherPrograms withoutTwin = otherPrograms({}, {kUserKey + "QuxUser"});
    EXPECT_FALSE(held("C:\\Users\\User\\AppData\\Local\\Programs\\Qux", withoutTwin));
    EXPECT_EQ(std::find(withoutTwin.names.begin(), withoutTwin.names.end(), "Qux Labs"),
              withoutTwin.names.end());
}

TEST(FreshGuard, ComparesFoldersAsTheDiskResolvesLinksInAParent) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    m.file("D:\\Long\\Tool\\tool.exe").file("D:\\Long\\Other\\other.exe").folder("D:\\Long\\Stale");
    std::filesystem::create_directory_symlink(m.host("D:\\Long"), m.host("D:\\Short"));
    // One entry records its folder by the long path, the other through the link.
    const std::vector<SoftwareInfo> list = {listed("Tool", "D:\\Long\\Tool"), listed("Other", "D:\\Short\\Other")};
    const EntryFolders folders(list);
    struct Case {
        std::string folder;
        bool another;
    } cases[] = {
        {"D:\\Short\\Tool", true},          // through the link, held by its long path
        {"d:/short/tool/data", true},
        {"D:\\Long\\Other", true},          // by the long path, held through the link
        {"D:\\Long\\Other\\cache", true},
        {"D:\\Short", true},                // holds both
        {"D:\\Short\\Stale", false},        // nobody's, whichever way it is reached
        {"D:\\Long\\Stale", false},
        {"D:\\Short\\Missing\\x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAnotherEntrysFolder(c.folder, folders), c.another) << c.folder;
}
