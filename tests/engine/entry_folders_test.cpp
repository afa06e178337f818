// The folders the listed programs hold: which folders count as another
// entry's, and how that keeps one entry's leftovers off another's folder.
#include <gtest/gtest.h>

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
    m.file("C:\\Users\\User\\AppData\\Roaming\\Stale Tool\\cfg.ini");
    const std::vector<SoftwareInfo> list = machineList();
    // A stale entry that records Other App's folder, or whose publisher is named like it.
    SoftwareInfo stale = listed("Stale Tool", kOther);
    stale.publisher = "Other App";
    const std::vector<std::string> own = {"C:\\Users\\User\\AppData\\Roaming\\Stale Tool"};
    EXPECT_EQ(residualCandidates(stale, true, otherEntries(list, {stale.orgPath})), own);
    EXPECT_EQ(residualCandidates(stale, true, otherEntries(list, {})), own);
    // Left out with it, Other App's folder is the stale entry's to clean.
    EXPECT_EQ(residualCandidates(stale, true, otherEntries(list, {stale.orgPath, list[0].orgPath})),
              (std::vector<std::string>{own[0], kOther}));
}
