#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/removal_step.h"
#include "tests/support/fixture_machine.h"

TEST(ProtectedPaths, RulesTable) {
    FixtureMachine m;
    const std::string profile = "C:\\Users\\User";
    const char* const protectedPaths[] = {
        "", "C:", "C:\\", "c:/", "C:\\\\", "/", "D:\\", "C:\\Windows", "c:/windows/", "C:\\WINDOWS\\System32\\drivers",
        "C:\\Program Files", "C:\\PROGRAM FILES\\App", "C:\\Program Files (x86)\\App\\sub", "C:\\Users",
        "C:\\Users\\", "C:\\Users\\User", "C:\\USERS\\SOMEONE\\", "c:\\users\\public", "C:\\ProgramData",
        // Every way of writing a path that Windows reads as a protected one.
        "C:\\\\Windows", "C:\\Temp\\..\\Windows", "C:\\Users\\User\\Downloads\\.", "C:\\Users\\User\\Downloads\\x\\..",
        "C:\\Users\\User\\AppData\\Local\\App\\..\\..\\..\\..\\..\\Windows", "\\\\?\\C:\\Windows",
        "\\\\.\\c:\\program files", "\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\Windows",
        // NTFS streams: a colon after the drive part names a stream of the file
        // or folder before it (the first two are the folder C:\Windows itself).
        "C:\\Windows::$INDEX_ALLOCATION", "C:\\Windows:$I30:$INDEX_ALLOCATION", "C:\\Program Files::$DATA",
        "c:/windows::$index_allocation/", "\\\\?\\C:\\Windows::$INDEX_ALLOCATION", "D:\\Games\\App::$DATA",
        "C:\\Users\\User\\AppData\\Local\\App:Zone.Identifier", "\\\\server\\share\\App::$DATA",
        // A server or a share itself, as a drive root is: Windows deletes network files for good.
        "\\\\server\\share", "\\\\server\\share\\", "//server/share", "\\\\server", "//server/",
        "\\\\server\\share\\App\\..", "\\\\?\\UNC\\server\\share", "\\/server/share/.",
        // Paths that name no fixed place.
        "relative\\path", "Downloads", "C:folder", "\\Windows", ".",
    };
    for (const char* p : protectedPaths) EXPECT_TRUE(isProtectedPath(p)) << p;

    // The well-known shell folders themselves, and the folders that hold them.
    const std::string wellKnown[] = {
        profile + "\\Desktop", profile + "\\Documents", profile + "\\Downloads", profile + "\\Music",
        profile + "\\Pictures", profile + "\\Videos", profile + "\\AppData", profile + "\\AppData\\Local",
        profile + "\\AppData\\LocalLow", profile + "\\AppData\\Roaming",
        profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu",
        profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
        profile + "\\AppData\\Roaming\\Microsoft", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu",
        "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs", "C:\\ProgramData\\Microsoft",
        "C:\\Users\\Public\\Desktop", "C:\\Users\\Public\\Documents", "C:\\Users\\Public\\Downloads",
        "C:\\Users\\Public\\Music", "C:\\Users\\Public\\Pictures", "C:\\Users\\Public\\Videos",
        "c:/users/user/downloads/", "C:\\USERS\\USER\\APPDATA\\LOCAL\\\\",
    };
    for (const auto& p : wellKnown) EXPECT_TRUE(isProtectedPath(p)) << p;

    const std::string deletable[] = {
        profile + "\\AppData\\Local\\App", profile + "\\Downloads\\App", profile + "\\Documents\\My App",
        profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\App",
        "C:\\ProgramData\\App", "C:\\windows.old", "C:\\Program Filesx\\App", "D:\\Games\\App",
        "\\\\server\\share\\App", "\\\\?\\UNC\\server\\share\\App", "C:/Users/User/AppData/Local/App/",
    };
    for (const auto& p : deletable) EXPECT_FALSE(isProtectedPath(p)) << p;
}

TEST(ProtectedPaths, ShellFoldersOfAnotherUserName) {
    FixtureMachine m("Ölaf");
    EXPECT_TRUE(isProtectedPath("C:\\Users\\Ölaf\\Downloads"));
    EXPECT_TRUE(isProtectedPath("C:\\Users\\ÖLAF\\DOWNLOADS"));
    EXPECT_FALSE(isProtectedPath("C:\\Users\\Ölaf\\Downloads\\App"));
}

TEST(ProtectedPaths, ShellFoldersOfTheUserAndOfAllUsers) {
    FixtureMachine m;
    const std::string roaming = "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows";
    const std::string common = "C:\\ProgramData\\Microsoft\\Windows";
    const std::string shellFolders[] = {
        roaming + "\\Start Menu\\Programs\\Startup", common + "\\Start Menu\\Programs\\StartUp",
        roaming + "\\SendTo", roaming + "\\Templates", common + "\\Templates", roaming + "\\Recent",
        "C:\\Users\\User\\Favorites", "C:\\Users\\User\\Links", "C:\\Users\\User\\AppData\\Local\\Programs",
        "C:\\Users\\User\\AppData\\Local\\Packages", "C:\\Users\\User\\AppData\\Local\\VirtualStore",
        "C:\\ProgramData\\Package Cache", "c:/programdata/package cache/", roaming + "\\START MENU\\PROGRAMS\\STARTUP\\",
    };
    for (const auto& p : shellFolders) EXPECT_TRUE(isProtectedPath(p)) << p;
    // What the user or a program put inside them stays deletable.
    const std::string inside[] = {
        roaming + "\\Start Menu\\Programs\\Startup\\Acme.lnk", common + "\\Templates\\Acme",
        roaming + "\\SendTo\\Acme.lnk", "C:\\Users\\User\\AppData\\Local\\VirtualStore\\Acme",
        "C:\\ProgramData\\Package Cache\\{0A1B2C3D-0000-4000-8000-000000000001}",
    };
    for (const auto& p : inside) EXPECT_FALSE(isProtectedPath(p)) << p;
}

namespace {

// Each path in the spellings Windows opens as the same folder: as written, in
// upper and in lower case, and with forward slashes.
std::vector<std::string> spellings(const std::string& path) {
    std::string upper = path, lower = path, slashes = path;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : slashes)
        if (c == '\\') c = '/';
    return {path, upper, lower, slashes};
}

}  // namespace

TEST(ProtectedPaths, OtherSpellingsOfProtectedFolders) {
    FixtureMachine m;
    m.setting("machine", "computer", "Talvoran-PC");
    m.setting("environment", "TEMP", "C:\\Users\\User\\AppData\\Local\\Temp");
    m.registry(R"([HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList\S-1-5-21-1001]
"ProfileImagePath"="D:\\Profiles\\Kim")");
    const char* const protectedPaths[] = {
        // Trailing dots and blanks, as Windows drops them.
        "C:\\Windows.", "C:\\Windows ", "C:\\Windows. . ", "C:\\Users.\\User", "C:\\Users\\User\\Downloads. ",
        "C:\\Program Files.\\App", "C:\\Users\\User\\Desktop\\App\\..\\.", "C:\\Windows\\System32\\...",
        // Administrative shares and this computer, through every prefix.
        "\\\\localhost\\c$\\Windows", "\\\\127.0.0.1\\C$\\Users\\User", "\\\\Talvoran-PC\\c$\\Temp\\App",
        "\\\\talvoran-pc.example.org\\Share\\App", "\\\\?\\UNC\\localhost\\c$\\Users", "\\\\.\\UNC\\127.1.2.3\\d\\x",
        "\\\\fileserver\\ADMIN$", "\\\\fileserver\\d$\\Data", "\\\\localhost\\Users\\User\\Documents\\App",
        "\\/localhost\\c$\\Windows", "/\\localhost/c$/Windows", "\\\\", "//",
        // The Recycle Bin and everything in it, System Volume Information.
        "C:\\$Recycle.Bin", "D:\\$RECYCLE.BIN\\S-1-5-21\\$R1234.txt", "C:\\$Recycle.Bin.\\1\\App",
        "C:\\System Volume Information", "E:\\System Volume Information\\x",
        // Folders Windows and its packaged programs share, of this user and of every other profile.
        "C:\\Users\\User\\AppData\\Local\\Temp", "C:\\Users\\User\\AppData\\Local\\Microsoft",
        "C:\\Users\\User\\AppData\\Local\\Packages", "C:\\Users\\User\\AppData\\Local\\Programs",
        "C:\\Users\\Other\\Desktop", "C:\\Users\\Other\\AppData", "C:\\Users\\Other\\AppData\\Local",
        "C:\\Users\\Other\\AppData\\LocalLow", "C:\\Users\\Other\\AppData\\Roaming", "C:\\Users\\Other\\.config",
        "C:\\Users\\Other\\AppData\\Local\\Programs", "C:\\Users\\Other\\AppData\\Local\\Temp.",
        "D:\\Users\\Guest\\Documents", "D:\\Profiles\\Kim", "D:\\Profiles\\Kim\\Documents",
        "D:\\Profiles\\Kim\\AppData\\Roaming",
    };
    for (const char* path : protectedPaths)
        for (const std::string& p : spellings(path)) EXPECT_TRUE(isProtectedPath(p)) << p;

    // Folders inside them stay deletable, and so do other computers' ordinary shares.
    const char* const deletable[] = {
        "C:\\Users\\User\\AppData\\Local\\Temp\\App", "C:\\Users\\User\\AppData\\Local\\Microsoft\\App",
        "C:\\Users\\User\\AppData\\Local\\Programs\\App", "C:\\Users\\Other\\AppData\\Roaming\\App",
        "C:\\Users\\Other\\Documents\\App", "C:\\Users\\Other\\AppData\\Local\\Packages\\App",
        "D:\\Profiles\\Kim\\AppData\\Local\\App", "D:\\Profiles\\App", "C:\\Windows..\\App", "C:\\Recycle Bin",
        "\\\\fileserver\\share\\App", "\\\\fileserver\\share$x\\App", "\\\\talvoran-pc2\\share\\App",
        "\\\\128.0.0.1\\share\\App",
    };
    for (const char* path : deletable)
        for (const std::string& p : spellings(path)) EXPECT_FALSE(isProtectedPath(p)) << p;
}

// Documents moved out of the profile (to D:, or into OneDrive) is still the
// user's own folder: no leftover of a program that names it, never deleted.
// Only its being a shell folder protects it there.
TEST(ProtectedPaths, AShellFolderMovedOutOfTheProfileStaysProtected) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed").setting("shell-folders", "Personal", "D:\\Docs");
    m.file("D:\\Docs\\thesis.docx", "keep");
    for (const char* path : {"D:\\Docs", "d:/docs/", "D:\\Docs. "}) EXPECT_TRUE(isProtectedPath(path)) << path;
    EXPECT_FALSE(isProtectedPath("D:\\Docs\\Acme"));

    SoftwareInfo stale;
    stale.displayName = "Docs";
    stale.installLocation = "D:\\Docs\\";
    stale.uninstallString = "\"D:\\Docs\\unins000.exe\"";
    stale.isOrphaned = true;
    EXPECT_TRUE(residualCandidates(stale, false, otherPrograms({}, {})).empty());
    const PathDeletionReport report = leftover_removal::removeEach({"D:\\Docs", "d:/docs/"}, otherPrograms({}, {}));
    EXPECT_EQ(report.count(PathOutcome::Refused), 2);
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("D:\\Docs\\thesis.docx")), "keep");
}
