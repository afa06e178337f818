/*
 * Checks which paths removableProductFolder accepts as the product's folder to remove and what
 * path it gives back, and that recordedInstallFolder reads the InstallLocation value of the
 * product's Uninstall key exactly as stored. Each test builds a FixtureMachine with chosen drives,
 * files, folders and host-side directory links. An accepted path comes back in the form of the
 * real folder, with case, separators, trailing separators and linked parents resolved. Refused
 * inputs include relative, device and UNC paths, protected folders, folders without the product's
 * files, remote or missing drives, and links themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/text_conversion.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "removal/product_folder.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kProduct = "C:\\Users\\User\\AppData\\Local\\Programs\\Talvoran";

void setInstallLocation(const std::wstring& value, std::uint32_t type = platform::kRegSz) {
    platform::RegHandle key = 0;
    ASSERT_EQ(platform::regCreateKey(platform::kHkeyCurrentUser, kProductUninstallKey, platform::kKeyAllAccess, &key), 0);
    // The size is in bytes and counts the terminator, (size + 1) * sizeof(wchar_t); the type
    // defaults to a plain string.
    ASSERT_EQ(platform::regSetValue(key, L"InstallLocation", type, value.c_str(),
                                    static_cast<std::uint32_t>((value.size() + 1) * sizeof(wchar_t))),
              0);
    platform::regCloseKey(key);
}

}  // namespace

TEST(ProductFolder, OnlyAnUnprotectedLocalFolderHoldingTheProductsFilesQualifies) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed").setting("drives", "N", "remote");
    // C:\Program Files\Talvoran holds the same uninstaller.exe that lets kProduct qualify, and
    // N:\Talvoran the same uninst.exe as D:\Apps\Talvoran, yet both are refused because of where
    // they lie.
    m.file(kProduct + "\\uninstaller.exe")
        .file("D:\\Apps\\Talvoran\\uninst.exe")
        .file("N:\\Talvoran\\uninst.exe")
        .file("C:\\Program Files\\Talvoran\\uninstaller.exe")
        .file("C:\\Data\\Photos\\holiday.jpg")
        .folder("C:\\Data\\Odd\\uninst.exe");
    // Folders that must never go, each holding a file of the product's name.
    for (const char* f : {"C:\\", "C:\\Windows\\", "C:\\Users\\User\\", "C:\\Users\\User\\Downloads\\",
                          "C:\\Users\\User\\Desktop\\", "C:\\Users\\User\\AppData\\Local\\Programs\\"})
        m.file(std::string(f) + "uninst.exe");
    namespace fs = std::filesystem;
    // Links are made on the host side: C:\Linked points at the product folder itself, while
    // C:\Profile points at the user folder and is used only as a parent.
    fs::create_directory_symlink(m.host(kProduct), m.host("C:\\Linked"));
    fs::create_directory_symlink(m.host("C:\\Users\\User"), m.host("C:\\Profile"));

    const std::pair<std::string, std::string> qualifying[] = {
        {kProduct, kProduct},
        {"c:/users/user/appdata/local/programs/talvoran/", kProduct},
        {"D:\\Apps\\Talvoran\\\\", "D:\\Apps\\Talvoran"},
        // Reached through a linked parent: judged, and removed, where it really is.
        {"C:\\Profile\\AppData\\Local\\Programs\\Talvoran", kProduct},
    };
    for (const auto& [folder, removed] : qualifying) {
        auto result = removableProductFolder(utf8ToWide(folder));
        ASSERT_TRUE(result.has_value()) << folder;
        EXPECT_EQ(wideToUtf8(*result), removed) << folder;
    }

    const char* const refused[] = {
        "", "Talvoran", "C:Talvoran", "\\\\server\\share\\Talvoran", "\\\\?\\C:\\Users\\User\\AppData\\Local\\Programs\\Talvoran",
        "C:\\", "C:\\Windows", "C:\\Users\\User", "C:\\Users\\User\\Downloads", "C:\\Users\\User\\Desktop",
        "C:\\Users\\User\\AppData\\Local\\Programs", "C:\\Program Files\\Talvoran",
        "C:\\Data\\Photos",   // none of the product's files
        "C:\\Data\\Odd",      // "uninst.exe" there is a folder
        "C:\\Data\\Missing",  // no such folder
        "C:\\Data\\Photos\\holiday.jpg",  // a file
        "N:\\Talvoran",       // a network drive
        "E:\\Talvoran",       // no such drive
        "C:\\Linked",         // a link to the product's folder, not the folder
        "C:\\Profile\\Downloads",  // a protected folder behind a link
    };
    for (const char* folder : refused)
        EXPECT_FALSE(removableProductFolder(utf8ToWide(folder)).has_value()) << folder;
}

TEST(ProductFolder, InstallLocationIsTakenAsStoredWithinItsBuffer) {
    FixtureMachine m;
    EXPECT_EQ(recordedInstallFolder(), L"") << "no key";

    // 1023 units plus the terminator fill the read buffer exactly; one unit more and an empty
    // string is read.
    const std::wstring fits(1023, L'x');
    const std::pair<std::wstring, std::wstring> values[] = {
        {L"C:\\Apps\\Talvoran", L"C:\\Apps\\Talvoran"},
        {L" \"C:\\Apps\\Talvoran\" ", L" \"C:\\Apps\\Talvoran\" "},  // neither trimmed nor unquoted
        {fits, fits},
        {fits + L"x", L""},  // with its terminator it does not fit
    };
    for (const auto& [stored, read] : values) {
        setInstallLocation(stored);
        EXPECT_EQ(recordedInstallFolder(), read) << stored.size() << " units";
    }
    setInstallLocation(L"%LOCALAPPDATA%\\Programs\\Talvoran", platform::kRegExpandSz);
    EXPECT_EQ(recordedInstallFolder(), L"%LOCALAPPDATA%\\Programs\\Talvoran") << "not expanded";
}
