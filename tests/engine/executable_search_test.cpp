// Finding a program's executable on the machine's drives: where the search
// looks, where it never goes, and what stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace fs = std::filesystem;

namespace {

SoftwareInfo program(const std::string& name, const std::string& icon = {}, const std::string& location = {}) {
    SoftwareInfo info;
    info.displayName = name;
    info.displayIcon = icon;
    info.installLocation = location;
    return info;
}

bool finds(const std::wstring& root, const std::wstring& file, std::chrono::milliseconds budget = std::chrono::seconds(5)) {
    auto match = [&](const std::wstring& path) { return asciiLower(lastComponent(path)) == file; };
    return boundedDirSearch(root, 3, match, std::chrono::steady_clock::now() + budget, isSkippedFolder);
}

// What a search found is remembered for the life of the process: a test of
// that memory looks for executables no earlier run of it (--gtest_repeat) has
// searched for, "Name1.exe" in its first run, "Name2.exe" in its second.
std::string unsearchedExe(const std::string& stem) {
    static std::map<std::string, int> runs;
    return stem + std::to_string(++runs[stem]) + ".exe";
}

// The search's cancel flag is process-wide: every test leaves it cleared.
struct ClearedCancelFlag {
    ClearedCancelFlag() { clearScanCancel(); }
    ~ClearedCancelFlag() { clearScanCancel(); }
};

}  // namespace

TEST(ExecutableSearch, StemFromIconUninstallerOrKeywords) {
    FixtureMachine m;
    m.file("C:\\Program Files\\Zed Editor\\uninst.exe");
    SoftwareInfo fromUninstaller = program("zed");
    fromUninstaller.uninstallString = "\"C:\\Program Files\\Zed Editor\\uninst.exe\" /S";
    struct Case {
        SoftwareInfo info;
        std::string stem;
    } cases[] = {
        {program("Any", "\"C:\\X\\WeChat.exe\",0"), "WeChat"},
        {program("Any", "C:\\X\\a.exe"), "any"},  // a one-letter stem says too little
        {fromUninstaller, "Zed Editor"},
        {program("微信"), "wechat"},
        {program("123 (x)"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(primaryExeName(c.info), c.stem) << c.info.displayName;
}

// An uninstaller's or installer's generic name says nothing about which
// program it is: searching for it finds another program's copy.
TEST(ExecutableSearch, GenericStemsArePassedOver) {
    FixtureMachine m;
    m.file("C:\\Program Files\\Zed Editor\\Uninstall\\uninst.exe").file("C:\\Program Files\\Zed\\unins000.exe");
    const auto withUninstaller = [](const std::string& name, const std::string& icon, const std::string& uninstaller) {
        SoftwareInfo info = program(name, icon);
        info.uninstallString = "\"" + uninstaller + "\" /S";
        return info;
    };
    struct Case {
        SoftwareInfo info;
        std::string stem;
    } cases[] = {
        {program("Stale Tool", "C:\\Gone\\Uninstall.exe"), "stale tool"},
        {program("Stale Tool", "\"C:\\Gone\\unins000.exe\",0"), "stale tool"},
        {program("Stale Tool", "C:\\Gone\\UNINS12.EXE"), "stale tool"},
        {program("Stale Tool", "C:\\Gone\\MyUninstaller64.exe"), "stale tool"},
        {program("Stale Tool", "C:\\Gone\\uninst-helper.exe"), "stale tool"},
        {program("Stale Tool", "C:\\Gone\\unins.exe"), "stale tool"},
        {program("Stale Tool", "C:\\Gone\\unins00a.exe"), "unins00a"},
        {program("Stale Tool", "C:\\Gone\\SetupWizard.exe"), "SetupWizard"},
        {withUninstaller("Zed", "C:\\Gone\\Setup.exe", "C:\\Program Files\\Zed\\unins000.exe"), "Zed"},
        {withUninstaller("Zed", "", "C:\\Program Files\\Zed Editor\\Uninstall\\uninst.exe"), "zed"},
        {program("Uninstall Tool", ""), ""},
        {program("Setup", ""), ""},
    };
    for (const char* generic : {"setup", "Install", "INSTALLER", "update", "Updater", "helper", "launcher",
                                "Maintenance", "Setup64", "setup_x64", "Updater64", "maintenancetool", "unwise",
                                "deinstall", "install-1.2", "update.x86"})
        EXPECT_EQ(primaryExeName(program("Stale Tool", std::string("C:\\Gone\\") + generic + ".exe")), "stale tool")
            << generic;
    for (const auto& c : cases) EXPECT_EQ(primaryExeName(c.info), c.stem) << c.info.displayIcon;
    SoftwareInfo withPublisher = program("Uninstall Tool");
    withPublisher.publisher = "Crystal Idea";
    EXPECT_EQ(primaryExeName(withPublisher), "crystal idea");
}

TEST(ExecutableSearch, WalksThreeLevelsBelowARootButNotIntoSkippedFoldersOrLinks) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    const fs::path outside = m.root().parent_path() / "host-only";
    fs::create_directories(outside);
    std::ofstream(outside / "hostapp.exe") << "x";
    m.file("D:\\a\\b\\c\\three.exe")
        .file("D:\\a\\b\\c\\d\\four.exe")
        .file("D:\\temp\\tmpapp.exe")
        .file("D:\\x\\TEMP\\tmpapp2.exe")
        .file("D:\\x\\Node_Modules\\mod.exe")
        .file("D:\\deep\\1\\2\\3\\4\\linked.exe");
    fs::create_directory_symlink(m.host("D:\\deep\\1\\2\\3\\4"), m.host("D:\\shortcut"));
    fs::create_directory_symlink(outside, m.host("D:\\x\\host"));

    EXPECT_TRUE(finds(L"D:\\", L"three.exe"));
    EXPECT_FALSE(finds(L"D:\\", L"four.exe"));
    EXPECT_TRUE(finds(L"D:\\a", L"four.exe"));
    EXPECT_FALSE(finds(L"D:\\", L"tmpapp.exe"));
    EXPECT_FALSE(finds(L"D:\\", L"tmpapp2.exe"));
    EXPECT_FALSE(finds(L"D:\\", L"mod.exe"));
    EXPECT_TRUE(finds(L"D:\\temp", L"tmpapp.exe"));  // a root is searched whatever its name
    EXPECT_FALSE(finds(L"D:\\", L"linked.exe"));
    EXPECT_FALSE(finds(L"D:\\x", L"hostapp.exe"));
    EXPECT_FALSE(finds(L"D:\\x\\host", L"hostapp.exe"));  // not even as a root: it leaves the machine
    EXPECT_FALSE(finds(L"D:\\missing", L"three.exe"));
    m.setting("drives", "D", "removable");
    EXPECT_FALSE(finds(L"D:\\", L"three.exe"));
    // Roots off the fixed drives are not even listed.
    for (const wchar_t* root : {L"D:\\a", L"\\\\server\\share", L"//server/share", L"/\\server\\share",
                                L"\\\\?\\D:\\a", L"a\\b"}) {
        int seen = 0;
        auto count = [&](const std::wstring&) { return ++seen, false; };
        EXPECT_FALSE(boundedDirSearch(root, 3, count, std::chrono::steady_clock::now() + std::chrono::seconds(5), {}));
        EXPECT_EQ(seen, 0);
    }
}

TEST(ExecutableSearch, DeadlineAndCancelAreLookedAtEvery64Entries) {
    ClearedCancelFlag cleared;
    FixtureMachine m;
    for (int i = 0; i < 100; ++i) m.folder("C:\\Wide\\f" + std::to_string(100 + i));
    m.file("C:\\Wide\\f163\\late.exe");  // met after the 100 folders are listed
    EXPECT_TRUE(finds(L"C:\\Wide", L"late.exe"));
    EXPECT_FALSE(finds(L"C:\\Wide", L"late.exe", std::chrono::milliseconds(-1)));
    requestScanCancel();
    EXPECT_FALSE(finds(L"C:\\Wide", L"late.exe"));
    EXPECT_TRUE(finds(L"C:\\Wide", L"f120"));  // entries before the 64th are still matched
}

TEST(ExecutableSearch, FindsOnLikelyRootsAndOtherFixedDrives) {
    ClearedCancelFlag cleared;
    FixtureMachine m("Zoë");
    m.setting("drives", "E", "fixed").setting("drives", "F", "removable");
    m.file("C:\\Program Files (x86)\\Vendor\\PFApp.exe")
        .file("C:\\Users\\Zoë\\AppData\\Roaming\\Roamer\\bin\\RoamApp.exe")
        .file("E:\\Games\\Game\\EApp.exe")
        .file("F:\\Portable\\FApp.exe");
    EXPECT_EQ(findExeOnDisk(program("x", "C:\\Gone\\PFApp.exe")), "C:\\Program Files (x86)\\Vendor");
    EXPECT_EQ(findExeOnDisk(program("x", "C:\\Gone\\RoamApp.exe")), "C:\\Users\\Zoë\\AppData\\Roaming\\Roamer\\bin");
    EXPECT_EQ(findExeOnDisk(program("x", "C:\\Gone\\EApp.exe")), "E:\\Games\\Game");
    EXPECT_EQ(findExeOnDisk(program("x", "C:\\Gone\\FApp.exe")), "");
    // Searching from drive E, the recorded folder's parent is a root too.
    m.file("E:\\Very\\Deep\\Folder\\Holder\\Sub\\Tool\\DeepApp.exe");
    EXPECT_EQ(findExeOnDisk(program("x", "E:\\Gone\\DeepApp.exe", "E:\\Very\\Deep\\Folder\\Holder\\Old")),
              "E:\\Very\\Deep\\Folder\\Holder\\Sub\\Tool");
}

TEST(ExecutableSearch, CancelledSearchIsRememberedAsNotFound) {
    ClearedCancelFlag cleared;
    FixtureMachine m;
    m.setting("drives", "E", "fixed");
    for (int i = 0; i < 70; ++i) m.folder("C:\\Program Files\\f" + std::to_string(100 + i));
    const std::string cancelled = unsearchedExe("Cancelled"), otherDrive = unsearchedExe("OtherDrive"),
                      fresh = unsearchedExe("Fresh");
    m.file("C:\\Program Files\\Zulu\\" + cancelled).file("E:\\Other\\" + otherDrive);
    requestScanCancel();
    EXPECT_EQ(findExeOnDisk(program("x", "C:\\Gone\\" + cancelled)), "");
    EXPECT_EQ(findExeOnDisk(program("x", "C:\\Gone\\" + otherDrive)), "");  // other drives are not searched
    clearScanCancel();
    EXPECT_EQ(findExeOnDisk(program("x", "C:\\Gone\\" + cancelled)), "");  // the empty answer stands
    EXPECT_EQ(findExeOnDisk(program("y", "C:\\Gone\\" + otherDrive)), "");
    m.file("C:\\Program Files\\Fresh\\" + fresh);
    EXPECT_EQ(findExeOnDisk(program("x", "C:\\Gone\\" + fresh)), "C:\\Program Files\\Fresh");
}

// The folder a search found is gone, or no longer holds the program, by the
// time another entry asks: the search runs again. An empty answer stays.
TEST(ExecutableSearch, AFolderFoundBeforeThatIsGoneIsSearchedAgain) {
    ClearedCancelFlag cleared;
    FixtureMachine m;
    const std::string exe = unsearchedExe("MovedAround");
    const SoftwareInfo moved = program("x", "C:\\Gone\\" + exe);
    m.file("C:\\Program Files\\First\\" + exe);
    EXPECT_EQ(findExeOnDisk(moved), "C:\\Program Files\\First");
    fs::remove_all(m.host("C:\\Program Files\\First"));
    m.file("C:\\Program Files (x86)\\Second\\" + exe);
    EXPECT_EQ(findExeOnDisk(moved), "C:\\Program Files (x86)\\Second");
    fs::remove(m.host("C:\\Program Files (x86)\\Second\\" + exe));
    EXPECT_EQ(findExeOnDisk(moved), "");
    m.file("C:\\Program Files\\Third\\" + exe);
    EXPECT_EQ(findExeOnDisk(moved), "") << "an empty answer is not searched again";
}
