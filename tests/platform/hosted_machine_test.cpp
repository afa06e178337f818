// The hosted machine's folder: path mapping, configuration, skeleton.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/hosted/machine.h"
#include "platform/types.h"
#include "tests/support/fixture_machine.h"

using namespace platform;
namespace fs = std::filesystem;

// Each case pairs a Windows path with its place under the machine's drives folder. The drive
// letter is upper-cased, and folders that exist are matched without case and spelled as on disk. A
// missing tail keeps its own spelling, and ".." stops at the drive, so C:\Windows\..\..\..\Users
// lands on drives/C/Users.
TEST(HostedPaths, WindowsPathsMapWithoutCase) {
    FixtureMachine m("Alice");
    m.file("C:\\Program Files\\Acme App\\App.EXE", "x");
    const fs::path drives = m.root() / "drives";
    struct Case {
        const wchar_t* windows;
        fs::path host;
    } cases[] = {
        {L"C:\\Program Files\\Acme App\\App.EXE", drives / "C/Program Files/Acme App/App.EXE"},
        {L"c:/program files/ACME APP/app.exe", drives / "C/Program Files/Acme App/App.EXE"},
        {L"C:\\PROGRAM FILES\\Missing\\x.txt", drives / "C/Program Files/Missing/x.txt"},
        {L"C:\\Windows\\..\\..\\..\\Users", drives / "C/Users"},
        {L"C:", drives / "C"},
        {L"d:\\data", drives / "D/data"},
    };
    for (const auto& c : cases) {
        auto host = hosted::hostPath(c.windows);
        ASSERT_TRUE(host.has_value());
        EXPECT_EQ(*host, c.host);
    }
    // UNC shares, relative paths, the empty string and a drive letter that is not a letter all
    // give no host path.
    for (const wchar_t* outside : {L"\\\\server\\share\\x", L"relative\\path", L"", L"1:\\x"})
        EXPECT_FALSE(hosted::hostPath(outside).has_value());
}

TEST(HostedPaths, HostPathsMapBackOnlyInsideTheMachine) {
    FixtureMachine m;
    // Only paths under root/drives map back, and the bare drive folder gives the drive with its
    // trailing backslash.
    EXPECT_EQ(hosted::windowsPath(m.root() / "drives/C/Program Files/App").value_or(L"?"),
              L"C:\\Program Files\\App");
    EXPECT_EQ(hosted::windowsPath(m.root() / "drives/C").value_or(L"?"), L"C:\\");
    EXPECT_FALSE(hosted::windowsPath("/etc/passwd").has_value());
    EXPECT_FALSE(hosted::windowsPath(m.root() / "registry").has_value());
    // Starting with drives/C is not enough: this path climbs out to the machine folder and gets
    // nothing.
    EXPECT_FALSE(hosted::windowsPath(m.root() / "drives/C/../../machine.ini").has_value());
}

TEST(HostedFiles, AttributesOfFilesFoldersAndLinks) {
    FixtureMachine m;
    m.file("C:\\App\\app.exe", "x").folder("C:\\App\\Data");
    fs::create_directory_symlink(m.host("C:\\Windows"), m.host("C:\\App\\Link"));
    EXPECT_EQ(getFileAttributes(L"C:\\App\\app.exe"), kFileAttributeArchive);
    EXPECT_EQ(getFileAttributes(L"c:\\app\\data"), kFileAttributeDirectory);
    // A directory symlink reports both the directory and the reparse-point flags.
    EXPECT_EQ(getFileAttributes(L"C:\\App\\Link"), kFileAttributeDirectory | kFileAttributeReparsePoint);
    EXPECT_EQ(getFileAttributes(L"C:\\App\\none"), kInvalidFileAttributes);
    fs::permissions(m.host("C:\\App\\app.exe"), fs::perms::owner_read | fs::perms::group_read);
    // With owner write taken away, the file reports read-only on top of archive.
    EXPECT_EQ(getFileAttributes(L"C:\\App\\app.exe"), kFileAttributeArchive | kFileAttributeReadonly);
}

TEST(HostedMachine, EnvironmentFollowsUserAndIni) {
    FixtureMachine m("Bob");
    m.setting("environment", "ProgramFiles", "D:\\Apps").setting("environment", "EXTRA", "yes");
    // Names in [environment] replace defaults without regard to case, so ProgramFiles answers
    // %programfiles%, and APPDATA follows the fixture's user name.
    EXPECT_EQ(expandEnvironmentStrings(L"%APPDATA%|%programfiles%|%Extra%").value_or(L""),
              L"C:\\Users\\Bob\\AppData\\Roaming|D:\\Apps|yes");
    EXPECT_EQ(systemDirectory(), L"C:\\Windows\\system32");
    EXPECT_EQ(hosted::userName(), "Bob");
}

TEST(HostedMachine, DefaultFolderGetsASkeleton) {
    FixtureMachine m;
    const fs::path fresh = m.root().parent_path() / "fresh";
    hosted::createSkeleton(fresh, "Carol");
    EXPECT_TRUE(fs::exists(fresh / "machine.ini"));
    EXPECT_TRUE(fs::is_directory(fresh / "drives/C/Users/Carol/AppData/Roaming"));
    EXPECT_TRUE(fs::is_directory(fresh / "drives/C/Windows/System32"));
    // Existing files are kept.
    std::ofstream(fresh / "machine.ini") << "[machine]\nuser=Dave\n";
    // A second skeleton over the same folder keeps the existing machine.ini, so the user read back
    // is the one written there, not the name passed in.
    hosted::createSkeleton(fresh, "Carol");
    hosted::useMachine(fresh);
    EXPECT_EQ(hosted::userName(), "Dave");
}
