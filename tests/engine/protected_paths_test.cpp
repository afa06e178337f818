#include <gtest/gtest.h>

#include "engine/engine.h"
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
        // Paths that name no fixed place.
        "relative\\path", "Downloads", "C:folder", "\\Windows", ".",
    };
    for (const char* p : protectedPaths) EXPECT_TRUE(isProtectedPath(p)) << p;

    // The well-known shell folders themselves, and the folders that hold them.
    const std::string wellKnown[] = {
        profile + "\\Desktop", profile + "\\Documents", profile + "\\Downloads", profile + "\\Music",
        profile + "\\Pictures", profile + "\\Videos", profile + "\\AppData", profile + "\\AppData\\Local",
        profile + "\\AppData\\LocalLow", profile + "\\AppData\\Roaming", profile + "\\AppData\\Local\\Programs",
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
        profile + "\\AppData\\Local\\App", profile + "\\AppData\\Local\\Programs\\App", profile + "\\Downloads\\App", profile + "\\Documents\\My App",
        profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\App", profile + "\\AppData\\Local\\Microsoft",
        "C:\\ProgramData\\App", "C:\\windows.old", "C:\\Program Filesx\\App", "D:\\Games\\App", "\\\\server\\share",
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
