/*
 * Tests deleteRegistryKey and deleteRegistryKeyElevated against a FixtureMachine whose registry
 * SetUp fills anew for each test. Current-user keys go directly, taking their subkeys with them,
 * and leave elevation.log empty. Machine-wide keys go through an elevated reg.exe, whose request
 * and outcome the log records. Names that would reach the hive itself, or that carry a double
 * quote, are refused before anything is deleted or elevated.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/registry.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Any nonzero status from regOpenKey counts as absent; an opened key is closed again before
// returning true.
bool keyExists(platform::RegHandle hive, const std::string& subKey) {
    platform::RegHandle key = 0;
    if (platform::regOpenKey(hive, utf8ToWide(subKey), platform::kKeyRead, &key) != 0) return false;
    platform::regCloseKey(key);
    return true;
}

// An empty log means no elevated run was asked for in this test.
std::string elevationLog(const FixtureMachine& m) { return FixtureMachine::readHostFile(m.root() / "elevation.log"); }

class RegistryDeletion : public ::testing::Test {
protected:
    void SetUp() override {
        m.installSystemTools();
        // App has a subkey Sub and a sibling Other, so a test can check that only App and its
        // subtree go; Wide is the one machine-wide key.
        m.registry("[HKEY_CURRENT_USER\\" + kUninstall + "\\App]\n\"DisplayName\"=\"App\"\n"
                   "[HKEY_CURRENT_USER\\" + kUninstall + "\\App\\Sub]\n"
                   "[HKEY_CURRENT_USER\\" + kUninstall + "\\Other]\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wide]\n"
                   "\"DisplayName\"=\"Wide\"\n");
    }
    FixtureMachine m;
    const std::string wide = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wide";
};

}  // namespace

TEST_F(RegistryDeletion, CurrentUserKeyGoesWithItsSubkeys) {
    EXPECT_TRUE(deleteRegistryKey(platform::kHkeyCurrentUser, kUninstall + "\\App"));
    EXPECT_FALSE(keyExists(platform::kHkeyCurrentUser, kUninstall + "\\App"));
    EXPECT_TRUE(keyExists(platform::kHkeyCurrentUser, kUninstall + "\\Other"));
    EXPECT_FALSE(deleteRegistryKey(platform::kHkeyCurrentUser, kUninstall + "\\App")) << "already gone";
    EXPECT_TRUE(elevationLog(m).empty());
}

TEST_F(RegistryDeletion, SubkeysThatNameTheHiveItselfAreRefused) {
    for (const std::string& subKey : {std::string(), std::string("\\"), std::string("\\\\"), std::string("\xff")})
        EXPECT_FALSE(deleteRegistryKey(platform::kHkeyCurrentUser, subKey));
    EXPECT_TRUE(keyExists(platform::kHkeyCurrentUser, kUninstall + "\\Other"));
    EXPECT_TRUE(elevationLog(m).empty());
}

TEST_F(RegistryDeletion, MachineWideKeyGoesThroughElevatedRegExe) {
    EXPECT_TRUE(deleteRegistryKey(platform::kHkeyLocalMachine, wide));
    EXPECT_FALSE(keyExists(platform::kHkeyLocalMachine, wide));
    // One line per request: outcome, program path, then arguments with the key quoted as a single
    // argument and /f.
    EXPECT_EQ(elevationLog(m), "granted\tC:\\Windows\\system32\\reg.exe\tdelete \"HKLM\\" + wide + "\" /f\n");
}

TEST_F(RegistryDeletion, RefusedElevationKeepsTheKey) {
    m.setting("elevation", "consent", "refuse");
    EXPECT_FALSE(deleteRegistryKey(platform::kHkeyLocalMachine, wide));
    EXPECT_TRUE(keyExists(platform::kHkeyLocalMachine, wide));
    // rfind with position 0 only matches at the start, so this checks the log begins with
    // "refused".
    EXPECT_EQ(elevationLog(m).rfind("refused\t", 0), 0u);
}

TEST_F(RegistryDeletion, KeyNamesReachRegExeAsOneArgument) {
    m.registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quote\" /va \"x]\n");
    // Quoted as written, this name would split into extra reg.exe arguments such as /va.
    EXPECT_FALSE(deleteRegistryKey(platform::kHkeyLocalMachine, "SOFTWARE\\Quote\" /va \"x"));
    EXPECT_FALSE(deleteRegistryKeyElevated(platform::kHkeyLocalMachine, "SOFTWARE\\Quote\""));
    EXPECT_TRUE(elevationLog(m).empty()) << "a name with a double quote never reaches reg.exe";
    // A trailing backslash must not escape the closing quote.
    EXPECT_TRUE(deleteRegistryKeyElevated(platform::kHkeyLocalMachine, wide + "\\"));
    EXPECT_FALSE(keyExists(platform::kHkeyLocalMachine, wide));
}
