// Windows Installer's own records of installed products and where their files
// lie, and the running programs' paths: what ties a folder to a live program
// whatever the Uninstall entries say.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/ascii_case.h"
#include "engine/installer_records.h"
#include "engine/running_programs.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kWriter = "{1A2B3C4D-5E6F-7081-92A3-B4C5D6E7F809}";
const std::string kPad = "{90160000-008C-0000-1000-0000000FF1CE}";
const std::string kRemoved = "{0F0E0D0C-0B0A-0908-0706-050403020100}";
const std::string kUserData =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\";

// Each product's code with its folders, compared without their order.
std::map<std::string, std::set<std::string>> byProduct(const std::vector<InstallerProduct>& products) {
    std::map<std::string, std::set<std::string>> out;
    for (const auto& p : products) {
        EXPECT_TRUE(out.emplace(p.productCode, std::set<std::string>(p.folders.begin(), p.folders.end())).second)
            << "listed twice: " << p.productCode;
        EXPECT_EQ(p.folders.size(), out[p.productCode].size()) << "a folder listed twice: " << p.productCode;
    }
    return out;
}

}  // namespace

TEST(InstallerRecords, PackedCodeReordersTheGroupsAndComesBack) {
    struct Row {
        std::string code, packed;
    } rows[] = {
        {"{90160000-008C-0000-1000-0000000FF1CE}", "00006109C80000000100000000F01FEC"},
        {"{12345678-abcd-ef01-2345-6789abcdef01}", "87654321DCBA10FE32547698BADCFE10"},
        {"12345678-ABCD-EF01-2345-6789ABCDEF01", "87654321DCBA10FE32547698BADCFE10"},
        {"", ""},
        {"{12345678-ABCD-EF01-2345-6789ABCDEF0G}", ""},
        {"{12345678ABCD-EF01-2345-6789ABCDEF01-}", ""},
        {"{12345678-ABCD-EF01-2345-6789ABCDEF01}_is1", ""},
        {"{12345678-ABCD-EF01-2345-6789ABCDEF01", ""},
        {"87654321DCBA10FE32547698BADCFE10", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(packedProductCode(row.code), row.packed) << row.code;
        if (row.packed.empty()) continue;
        std::string upper = row.code;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.front() != '{') upper = "{" + upper + "}";
        EXPECT_EQ(productCodeFromPacked(row.packed), upper);
    }
    EXPECT_EQ(productCodeFromPacked("00006109c80000000100000000f01fec"), kPad);
    for (const char* bad : {"", "00006109C80000000100000000F01FE", "00006109C80000000100000000F01FECC",
                            "00006109C80000000100000000F01FEX", "{00006109C80000000100000000F01FEC}"})
        EXPECT_EQ(productCodeFromPacked(bad), "") << bad;
}

// The shapes Windows Installer writes, and the odd records a machine may hold,
// each next to a record that does count.
TEST(InstallerRecords, InstalledProductsHoldTheirComponentsFoldersAndInstallLocation) {
    FixtureMachine m;
    EXPECT_TRUE(readInstallerProducts().empty()) << "a machine without Windows Installer's records";

    m.installerProduct(kWriter,
                       {"E:\\Northwind\\Writer\\writer.exe", "E:\\Northwind\\Writer\\Data\\",
                        "E:\\Northwind\\Writer\\data\\", "02:\\SOFTWARE\\Northwind\\Writer\\Version",
                        "12:\\Software\\Classes\\.nwd\\", "C:\\",
                        // Read as Windows names folders: a blank ends only an inner folder's name.
                        "E:\\Apps\\Tool\\ ", "E:\\Apps\\Tool \\tool.exe"})
        // A per-user product: its own SID, an InstallLocation ending in a
        // separator, and a component whose file is not on the disk now.
        .installerProduct(kPad, {"C?\\Users\\User\\AppData\\Local\\Programs\\Pad\\bin\\pad.exe"},
                          "C:\\Users\\User\\AppData\\Local\\Programs\\Pad\\", "S-1-5-21-1-2-3-1001");
    const std::string writer = packedProductCode(kWriter), pad = packedProductCode(kPad);
    m.registry(kUserData + "S-1-5-18\\Components\\00000000000000000000000000000ABC]\n"
               // A component shared by two products, one recorded under
               // another SID than the product, and a lower-case packed name.
               "\"" + writer + "\"=\"E:\\\\Shared\\\\Northwind\\\\common.dll\"\n"
               "\"" + asciiLower(pad) + "\"=\"E:\\\\Shared\\\\Pad\\\\pad.dll\"\n"
               // Odd records: skipped, never read as a folder.
               "\"NotAPackedCode\"=\"E:\\\\NotAProduct\\\\x.exe\"\n"
               "@=\"E:\\\\Default\\\\x.exe\"\n"
               // Uninstalled: its components stay recorded, its Products key is gone.
               "\"" + packedProductCode(kRemoved) + "\"=\"E:\\\\Old\\\\old.exe\"\n"
               "\n" + kUserData + "S-1-5-18\\Components\\00000000000000000000000000000ABD]\n"
               "\"" + writer + "\"=dword:00000001\n"
               "\"" + pad + "\"=hex:45,00,3a,00,5c,00\n"
               "\n" + kUserData + "S-1-5-18\\Components\\00000000000000000000000000000ABE]\n"
               "\"" + writer + "\"=\"E:\"\n"
               "\"" + pad + "\"=\"<\\\\Microsoft.VC90.CRT,version=\\\"9.0\\\">\"\n"
               "\n" + kUserData + "S-1-5-18\\Products\\NotAPackedCode]\n"
               "\n" + kUserData + "S-1-5-18\\Products\\" + writer + "\\InstallProperties]\n"
               "\"InstallLocation\"=dword:00000002\n");

    const std::map<std::string, std::set<std::string>> expected = {
        {kWriter,
         {"E:\\Northwind\\Writer", "E:\\Northwind\\Writer\\Data", "C:\\", "E:\\Shared\\Northwind",
          "E:\\Apps\\Tool", "E:\\Apps\\Tool "}},
        {kPad,
         {"C:\\Users\\User\\AppData\\Local\\Programs\\Pad",
          "C:\\Users\\User\\AppData\\Local\\Programs\\Pad\\bin", "E:\\Shared\\Pad"}},
    };
    EXPECT_EQ(byProduct(readInstallerProducts()), expected);
}

TEST(RunningPrograms, PathsOfTheProgramsRunningOnTheMachineOnly) {
    FixtureMachine m;
    EXPECT_TRUE(runningProgramPaths().empty()) << "this test's own process is no program on the machine";
    m.runningProgram("C:\\Northwind\\Writer\\writer.exe").runningProgram("C:\\Northwind\\Writer\\writer.exe")
        .runningProgram("C:\\Program Files\\Pad 安装\\pad.exe");
    std::vector<std::string> paths = runningProgramPaths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\Northwind\\Writer\\writer.exe",
                                                "C:\\Program Files\\Pad 安装\\pad.exe"}));
    m.stopPrograms();
    EXPECT_TRUE(runningProgramPaths().empty());
}
