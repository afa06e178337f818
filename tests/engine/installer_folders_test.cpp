// A Windows Installer product whose Uninstall entry records no folder takes
// the folder where Windows Installer's own records put its files.
#include <gtest/gtest.h>

#include <algorithm>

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
        {"a 32-bit product with a shared component",
         {"C:\\Program Files (x86)\\Northwind\\Pad\\pad.exe",
          "C:\\Program Files (x86)\\Common Files\\Northwind\\nwshare.dll"},
         "",
         "C:\\Program Files (x86)\\Northwind\\Pad"},
        // The machine keeps its 32-bit programs in C:\Programme (x86) and their
        // shared files in its Gemeinsame Dateien, its 64-bit ones' in D:\Shared.
        {"a 32-bit product with a shared component where the machine keeps them",
         {"C:\\Programme (x86)\\Northwind\\Pad\\pad.exe",
          "C:\\Programme (x86)\\Gemeinsame Dateien\\Northwind\\nwshare.dll"},
         "",
         "C:\\Programme (x86)\\Northwind\\Pad"},
        {"a 64-bit product with a shared component where the machine keeps them",
         {"D:\\Tools\\Ink\\ink.exe", "d:\\shared\\Northwind\\ink.dll"},
         "",
         "D:\\Tools\\Ink"},
        {"files in two folders of the machine's 32-bit Program Files",
         {"C:\\Programme (x86)\\Gizmo\\gizmo.exe", "C:\\Programme (x86)\\Gizmo Extras\\extra.exe"},
         "",
         ""},
        // A folder's index stream is that folder; a file's stream is no folder.
        {"the Windows folder written as its index stream",
         {"C:\\Windows:$I30:$INDEX_ALLOCATION", "C:\\Windows::$INDEX_ALLOCATION\\System32\\nwhelp.dll"},
         "C:\\Windows::$INDEX_ALLOCATION",
         ""},
        {"its own folder written as its index stream",
         {"E:\\Suite::$INDEX_ALLOCATION\\bin\\suite.exe"},
         "E:\\Suite:$I30:$index_allocation\\",
         "E:\\Suite"},
        {"streams of files",
         {"E:\\Kit\\kit.exe", "E:\\Other\\note.txt:Zone.Identifier"},
         "E:\\Elsewhere::$DATA",
         "E:\\Kit"},
    };
    FixtureMachine m;
    m.setting("environment", "ProgramFiles(x86)", "C:\\Programme (x86)")
        .setting("environment", "CommonProgramFiles(x86)", "C:\\Programme (x86)\\Gemeinsame Dateien")
        .setting("environment", "CommonProgramFiles", "D:\\Shared")
        .setting("environment", "CommonProgramW6432", "D:\\Shared");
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
    for (int n : {1, 2, 3, 4, 5, 6})
        m.installerProduct(code(n), {"C:\\Northwind\\Writer\\writer.exe", "C:\\Northwind\\Writer\\bin\\spell.dll"});
    const std::string msi = "\"WindowsInstaller\"=dword:00000001\n";
    m.registry("[" + kRoot + code(1) + "]\n" + msi + "\n[" + kRoot + code(2) + "]\n" + msi +
               "\"EstimatedSize\"=dword:00000005\n\n[" + kRoot + code(3) + "]\n" + msi +
               "\"InstallLocation\"=\"C:\\\\Elsewhere\"\n\n[" + kRoot + code(4) + "]\n\n[" + kRoot + code(5) +
               "_is1]\n" + msi + "\n[" + kRoot + code(6) + "]\n" + msi +
               "\"InstallLocation\"=\"C:\\\\Elsewhere\\\\other.exe::$DATA\"\n");
    struct Case {
        std::string key;
        std::string folder;
        long double size;
    } cases[] = {
        {code(1), "C:\\Northwind\\Writer", 4000},       // measured there
        {code(2), "C:\\Northwind\\Writer", 5120},       // as it states
        {code(3), "C:\\Elsewhere", 10},                 // the folder it records
        {code(6), "C:\\Northwind\\Writer", 4000},       // it records a file's stream, no folder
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

// A Windows Installer product keeps the folder its entry records, program
// files in it or not, with its bytes, which the program whose folder holds it
// counts no more; not when that folder holds another program's, lies where
// many programs keep their files, is gone or is not asked (a removable
// drive). A folder written as its index stream is that folder, a file's
// stream no folder.
TEST(InstallerFolders, AProductKeepsTheFolderItRecords) {
    FixtureMachine m;
    m.setting("drives", "F", "removable");
    m.file("C:\\Hub\\hub.exe", std::string(8000, 'x'))
        .file("C:\\Hub\\unins000.exe")
        .file("C:\\Hub\\Data\\maps.dat", std::string(3000, 'x'))
        .file("C:\\Hub\\Docs\\guide.pdf", std::string(700, 'x'))
        .file("C:\\Hub\\Tiles\\tiles.dat", std::string(600, 'x'))
        .file("C:\\Vendor\\readme.txt", std::string(100, 'x'))
        .file("C:\\Vendor\\Tool\\tool.exe", std::string(400, 'x'))
        .file("C:\\Windows\\Fonts\\Pack\\pack.ttf", std::string(900, 'x'))
        .file("C:\\Users\\User\\Documents\\letter.doc", std::string(50, 'x'))
        .file("F:\\Atlas\\atlas.dat", std::string(200, 'x'));
    struct Case {
        std::string name;
        std::string installLocation;  // recorded
        std::string folder;           // settled
        long double size;
        bool installer = true;
        std::string more = {};  // further values of its entry
    } cases[] = {
        {"Hub", "C:\\Hub\\", "C:\\Hub\\", 8000, false, "\"UninstallString\"=\"C:\\\\Hub\\\\unins000.exe\"\n"},
        {"Hub Data", "C:\\Hub\\Data\\", "C:\\Hub\\Data\\", 3000},
        {"Hub Docs", "C:\\Hub\\Docs", "C:\\Hub\\Docs", 5120, true, "\"EstimatedSize\"=dword:00000005\n"},
        {"Hub Tiles", "C:\\Hub\\Tiles::$INDEX_ALLOCATION", "C:\\Hub\\Tiles", 600},
        {"Hub Atlas", "F:\\Atlas", "", 0},
        {"Vendor Runtime", "C:\\Vendor", "", 0},
        {"Vendor Tool", "C:\\Vendor\\Tool", "C:\\Vendor\\Tool", 400, false},
        {"Font Pack", "C:\\Windows\\Fonts\\Pack", "", 0},
        {"Letter Templates", "C:\\Users\\User\\Documents", "", 0},
        {"Gone", "C:\\Gone", "", 0},
        {"Notes Stream", "C:\\Hub\\Data\\maps.dat::$DATA", "", 0},
    };
    std::string reg;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        reg += "[" + kRoot + (c.installer ? code(static_cast<int>(i)) : "P" + std::to_string(i)) +
               "]\n\"DisplayName\"=\"" + c.name + "\"\n\"InstallLocation\"=\"" +
               FixtureMachine::regEscaped(c.installLocation) + "\"\n" + c.more +
               (c.installer ? "\"WindowsInstaller\"=dword:00000001\n\"UninstallString\"=\"MsiExec.exe /X" +
                                  code(static_cast<int>(i)) + "\"\n"
                            : "") +
               "\n";
    }
    m.registry(reg);
    auto list = scanInstalledSoftware();
    ASSERT_EQ(list.size(), std::size(cases));
    InstallerProductFolders folders;
    for (SoftwareInfo& info : list) {
        loadDetails(info, {});
        takeInstallerProductFolder(info, folders);
    }
    keepRecordedInstallerFolders(list);
    dropInferredFoldersOfOthers(list, {});
    zeroSharedFolderSizes(list);
    for (const Case& c : cases) {
        const auto info =
            std::find_if(list.begin(), list.end(), [&](const SoftwareInfo& s) { return s.displayName == c.name; });
        ASSERT_NE(info, list.end()) << c.name;
        EXPECT_EQ(info->installLocation, c.folder) << c.name;
        EXPECT_EQ(info->size.value, c.size) << c.name;
    }
}
