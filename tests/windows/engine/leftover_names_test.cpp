// On the real machine: a leftover entry whose list name carries its version
// is searched for by the name the registry gives it, and the shell folders
// that hold the user's own items are never a leftover.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/version_suffix.h"
#include "tests/windows/windows_machine.h"

using winmachine::UninstallEntries;

TEST(WindowsLeftoverNames, AVersionedLeftoverEntrysNameFoldersAreOffered) {
    // The process id keeps the names apart between concurrent runs.
    const std::wstring name = L"Talvoran Stale Tool " + std::to_wstring(GetCurrentProcessId());
    const std::wstring roaming = winmachine::shellFolder(CSIDL_APPDATA) + L"\\" + name;
    const std::wstring common = winmachine::shellFolder(CSIDL_COMMON_APPDATA) + L"\\" + name;
    const std::wstring shortcut = winmachine::shellFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + name + L".lnk";
    // A failed shell folder lookup leaves just "\\" + name, with a size of name.size() + 1, and
    // stops the test here.
    ASSERT_FALSE(roaming.size() <= name.size() + 1 || common.size() <= name.size() + 1);
    winmachine::createFile(roaming + L"\\settings.ini", "x");
    winmachine::createFile(common + L"\\license.dat", "x");
    // A plain file named like a desktop shortcut; only its name and place matter to the search.
    winmachine::createFile(shortcut, "x");

    UninstallEntries entries;
    const std::wstring key = entries.add(HKEY_CURRENT_USER, name);
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, L"DisplayName", name));
    // The version makes the list show the name as "name (1.0)", which is what the lookup below
    // matches.
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, L"DisplayVersion", L"1.0"));
    // The uninstaller it names does not exist, and the test expects the entry to be marked
    // orphaned.
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, L"UninstallString",
                                      winmachine::scratchFolder() + L"\\Gone\\uninst.exe"));
    std::vector<SoftwareInfo> list = scanInstalledSoftware();
    for (SoftwareInfo& info : list) loadDetails(info, {});
    const std::string shown = wideToUtf8(name) + " (1.0)";
    const SoftwareInfo* stale = nullptr;
    for (const SoftwareInfo& info : list)
        if (info.displayName == shown) stale = &info;
    ASSERT_NE(stale, nullptr);
    EXPECT_TRUE(stale->isOrphaned);
    // The name with the version suffix stripped is the registry's DisplayName, and the search uses
    // that name.
    EXPECT_EQ(nameBeforeVersion(*stale), wideToUtf8(name));

    // Compared as a vector, so the order matters too: roaming, then all-users app data, then the
    // desktop shortcut.
    const std::vector<std::string> paths = residualCandidates(*stale, false, otherPrograms(list, {stale->orgPath}));
    EXPECT_EQ(paths, (std::vector<std::string>{wideToUtf8(roaming), wideToUtf8(common), wideToUtf8(shortcut)}));
    EXPECT_TRUE(deleteLeftovers(planLeftovers({*stale}, list, LeftoverBasis::Forced), list).allDone());
    for (const std::wstring& path : {roaming, common, shortcut}) {
        EXPECT_FALSE(winmachine::exists(path)) << wideToUtf8(path);
        // Removes whatever a failed deletion left, so later runs start clean.
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(path), ec);
    }
}

TEST(WindowsLeftoverNames, ShellFoldersOfTheUserAndOfAllUsersAreProtected) {
    int checked = 0;
    // Ten shell folders. At least 8 of them must resolve on this machine.
    for (int csidl : {CSIDL_STARTUP, CSIDL_COMMON_STARTUP, CSIDL_SENDTO, CSIDL_TEMPLATES, CSIDL_COMMON_TEMPLATES,
                      CSIDL_RECENT, CSIDL_FAVORITES, CSIDL_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
        const std::wstring folder = winmachine::shellFolder(csidl);
        if (folder.empty()) continue;  // Windows has none on this machine
        ++checked;
        // The folder itself is protected, while an item inside it is not.
        EXPECT_TRUE(isProtectedPath(wideToUtf8(folder))) << csidl;
        EXPECT_FALSE(isProtectedPath(wideToUtf8(folder + L"\\Talvoran Test Item"))) << csidl;
    }
    EXPECT_GE(checked, 8);
    // Chosen subfolders of local app data are protected, and so is Package Cache under all-users
    // app data.
    const std::wstring local = winmachine::shellFolder(CSIDL_LOCAL_APPDATA);
    for (const wchar_t* inside : {L"\\Programs", L"\\Packages", L"\\VirtualStore"})
        EXPECT_TRUE(isProtectedPath(wideToUtf8(local + inside))) << wideToUtf8(inside);
    EXPECT_TRUE(isProtectedPath(wideToUtf8(winmachine::shellFolder(CSIDL_COMMON_APPDATA) + L"\\Package Cache")));
}
