// A Windows Installer product whose Uninstall entry records no folder takes
// the folder where Windows Installer's own records put its files.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/installer_records.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string code(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "{6B1C2D3E-4F50-4A61-8B72-%012d}", n);
    return text;
}

}  // namespace

// The common folder of a product's files, leaving out the files programs
// keep in shared places; none when that leaves nothing, or no folder that is
// one program's.
TEST(InstallerFolders, TheCommonFolderOfAProductsOwnFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> keyPaths;
        std::string installLocation;  // in the product's InstallProperties
        std::string folder;
    } cases[] = {
        {"its files, a shared library and a registry key path",
         {"C:\\Northwind\\Writer\\writer.exe", "C:\\Northwind\\Writer\\bin\\spell.dll",
          "C:\\Windows\\System32\\nwhelp.dll", "C:\\Program Files\\Common Files\\Northwind\\nwshare.dll",
          "02:\\SOFTWARE\\Northwind\\Writer\\"},
         "",
         "C:\\Northwind\\Writer"},
        {"a per-user product, one file not on the disk now",
         {"C?\\Users\\User\\AppData\\Local\\Programs\\Pad\\bin\\pad.exe",
          "C:\\Users\\User\\AppData\\Local\\Programs\\Pad\\pad.dat"},
         "",
         "C:\\Users\\User\\AppData\\Local\\Programs\\Pad"},
        {"its recorded folder holds its files", {"E:\\Suite\\bin\\suite.exe"}, "E:\\Suite\\", "E:\\Suite"},
        {"a runtime that lives in the Windows folder",
         {"C:\\Windows\\System32\\vcruntime140.dll", "C:\\Windows\\SysWOW64\\vcruntime140.dll"},
         "",
         ""},
        {"files on two drives", {"C:\\Tools\\A\\a.exe", "D:\\Data\\B\\b.dat"}, "", ""},
        {"files in two folders of Program Files",
         {"C:\\Program Files\\Gizmo\\gizmo.exe", "C:\\Program Files\\Gizmo Extras\\extra.exe"},
         "",
         ""},
    };
    FixtureMachine m;
    for (size_t i = 0; i < std::size(cases); ++i)
        m.installerProduct(code(static_cast<int>(i)), cases[i].keyPaths, cases[i].installLocation);
    InstallerProductFolders folders;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(folders.folderOf(code(static_cast<int>(i))), cases[i].folder) << cases[i].what;
    EXPECT_EQ(folders.folderOf(code(99)), "") << "a product Windows Installer does not know";
    EXPECT_EQ(folders.folderOf(asciiLower(code(0))), "C:\\Northwind\\Writer") << "a code in lower case";

    // The records are read once, for every product: one installed later is
    // found by the next scan's folders only.
    m.installerProduct(code(50), {"C:\\Later\\later.exe"});
    EXPECT_EQ(folders.folderOf(code(50)), "");
    EXPECT_EQ(InstallerProductFolders().folderOf(code(50)), "C:\\Later");
}

// Only the entry of a Windows Installer product, keyed by its product code,
// that records no InstallLocation takes the folder; its size is that
// folder's unless it states its own.
TEST(InstallerFolders, AnEntryWithoutInstallLocationTakesItsProductsFolder) {
    FixtureMachine m;
    m.file("C:\\Northwind\\Writer\\writer.exe", std::string(3000, 'x'))
        .file("C:\\Northwind\\Writer\\bin\\spell.dll", std::string(1000, 'x'))
        .file("C:\\Elsewhere\\other.exe", std::string(10, 'x'));
    for (int n : {1, 2, 3, 4, 5})
        m.installerProduct(code(n), {"C:\\Northwind\\Writer\\writer.exe", "C:\\Northwind\\Writer\\bin\\spell.dll"});
    const std::string msi = "\"WindowsInstaller\"=dword:00000001\n";
    m.registry("[" + kRoot + code(1) + "]\n" + msi + "\n[" + kRoot + code(2) + "]\n" + msi +
               "\"EstimatedSize\"=dword:00000005\n\n[" + kRoot + code(3) + "]\n" + msi +
               "\"InstallLocation\"=\"C:\\\\Elsewhere\"\n\n[" + kRoot + code(4) + "]\n\n[" + kRoot + code(5) +
               "_is1]\n" + msi);
    struct Case {
        std::string key;
        std::string folder;
        long double size;
    } cases[] = {
        {code(1), "C:\\Northwind\\Writer", 4000},       // measured there
        {code(2), "C:\\Northwind\\Writer", 5120},       // as it states
        {code(3), "C:\\Elsewhere", 10},                 // the folder it records
        {code(4), "", 0},                               // no Windows Installer product
        {code(5) + "_is1", "", 0},                      // no product code
    };
    InstallerProductFolders folders;
    for (const Case& c : cases) {
        SoftwareInfo info(kRoot + c.key);
        loadDetails(info, {});
        takeInstallerProductFolder(info, folders);
        EXPECT_EQ(info.installLocation, c.folder) << c.key;
        EXPECT_EQ(info.size.value, c.size) << c.key;
        EXPECT_FALSE(info.installLocationInferred) << c.key;
    }
}
