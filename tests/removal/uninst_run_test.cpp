// The hosted uninst run whole, as the main program starts it: from its place
// on the machine, without arguments.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/text_conversion.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/system_tools.h"
#include "platform/process_handles.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/types.h"
#include "removal/product_folder.h"
#include "tests/support/fixture_machine.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

const std::string kPrograms = "C:\\Users\\User\\AppData\\Local\\Programs";
const std::string kShortcut = "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Talvoran.lnk";
// One completion box as the hosted message-box log records it; each run that completes appends one
// such line.
const std::string kCompletionBox = "卸载完成\t已卸载「Talvoran」。\n";

void installUninst(FixtureMachine& m, const std::string& folder) {
    ASSERT_TRUE(hosted::installProgram(m.root(), m.host(folder + "\\uninst.exe"), TALVORAN_UNINST_PATH));
}

// The product's Uninstall key, with InstallLocation unless it is nullptr.
void recordProduct(const char* installLocation, bool withSubkey = false) {
    RegHandle key = 0;
    ASSERT_EQ(regCreateKey(kHkeyCurrentUser, kProductUninstallKey, kKeyAllAccess, &key), 0);
    if (installLocation) {
        const std::wstring value = utf8ToWide(installLocation);
        ASSERT_EQ(regSetValue(key, L"InstallLocation", kRegSz, value.c_str(),
                              static_cast<std::uint32_t>((value.size() + 1) * sizeof(wchar_t))),
                  0);
    }
    regCloseKey(key);
    if (withSubkey) {
        // This subkey is what keeps the Uninstall key from being deleted in the subkey test.
        ASSERT_EQ(regCreateKey(kHkeyCurrentUser, std::wstring(kProductUninstallKey) + L"\\Extra", kKeyAllAccess, &key), 0);
        regCloseKey(key);
    }
}

bool productKeyExists() {
    RegHandle key = 0;
    if (regOpenKey(kHkeyCurrentUser, kProductUninstallKey, kKeyRead, &key) != 0) return false;
    regCloseKey(key);
    return true;
}

// Starts folder\uninst.exe and answers its exit code once it has ended.
std::uint32_t runUninst(const std::string& folder) {
    ProcessHandle process = 0;
    // ~0u marks a failed start or a failed exit-code read, so it can never equal the expected 0.
    if (shellExecute(L"open", utf8ToWide(folder + "\\uninst.exe"), L"", L"", kSwHide, &process) != 0) return ~0u;
    std::uint32_t code = ~0u;
    EXPECT_EQ(msgWaitForProcess(process, 30000), kWaitObject0);
    EXPECT_TRUE(getExitCodeProcess(process, &code));
    closeProcessHandle(process);
    return code;
}

// The folder's removal starts once uninst has ended; it takes a moment
// (30 s at most, also on a loaded machine).
bool goneSoon(const fs::path& host) {
    std::error_code ec;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // symlink_status counts a link or a dangling link as still present, and the error_code keeps a
    // vanished path from throwing; polls every 20 ms until the path is gone or the deadline
    // passes.
    while (fs::exists(fs::symlink_status(host, ec)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !fs::exists(fs::symlink_status(host, ec));
}

bool exists(const FixtureMachine& m, const std::string& windowsPath) { return fs::exists(m.host(windowsPath)); }

std::string messageBoxes(const FixtureMachine& m) { return FixtureMachine::readHostFile(m.root() / "message-boxes.log"); }

}  // namespace

TEST(Uninst, RemovesExactlyTheRecordedFolderWhateverItsNameHolds) {
    // Each name, and the part before its special character: a decoy beside it,
    // as is the name with a suffix.
    const std::pair<std::string, std::string> names[] = {
        {"Talvoran App", "Talvoran"}, {"Tal'voran", "Tal"}, {"Tal\"voran", "Tal"}, {"A & B", "A"},
        {"A;B", "A"},                 {"App (x86)", "App"}, {"100%", "100"},       {"Hi!", "Hi"},
        {"a^b", "a"},                 {"a`b", "a"},         {"$HOME", "HOME"},     {"-rf", "rf"},
        {"Ünïcødé 卸载", "Ünïcødé"},   {"a  b\\", "a"},
    };
    // Each name gets a fresh machine; the decoys are the name with x appended and the part before
    // its special character, so a path cut short or widened would take one of them.
    for (const auto& [name, before] : names) {
        SCOPED_TRACE(name);
        FixtureMachine m;
        const std::string folder = kPrograms + "\\" + name;
        // For a name ending in a separator the folder on disk drops it, while the recorded
        // InstallLocation keeps it, so the separator must not change what is removed.
        const std::string trimmed = folder.back() == '\\' ? folder.substr(0, folder.size() - 1) : folder;
        const std::vector<std::string> decoys = {trimmed + "x", kPrograms + "\\" + before};
        for (const auto& d : decoys) m.file(d + "\\keep.txt");
        m.file(trimmed + "\\uninstaller.exe").file(trimmed + "\\data\\settings.ini").file(kShortcut);
        installUninst(m, trimmed);
        recordProduct(folder.c_str());

        EXPECT_EQ(runUninst(trimmed), 0u);
        EXPECT_TRUE(goneSoon(m.host(trimmed)));
        for (const auto& d : decoys) EXPECT_TRUE(exists(m, d + "\\keep.txt")) << d;
        EXPECT_FALSE(productKeyExists());
        EXPECT_FALSE(exists(m, kShortcut));
        // Exactly one completion box and nothing more.
        EXPECT_EQ(messageBoxes(m), kCompletionBox);
    }
}

TEST(Uninst, LeavesProtectedAndForeignFoldersAlone) {
    FixtureMachine m;
    const std::string own = "C:\\Tools\\Talvoran";
    installUninst(m, own);
    // Each folder, and a file in it that must stay.
    const std::pair<std::string, std::string> folders[] = {
        {"C:\\", "C:\\uninst.exe"},
        {"C:\\Windows", "C:\\Windows\\uninst.exe"},
        {"C:\\Users\\User", "C:\\Users\\User\\uninst.exe"},
        {"C:\\Users\\User\\Downloads", "C:\\Users\\User\\Downloads\\uninst.exe"},
        {kPrograms, kPrograms + "\\uninst.exe"},
        {"C:\\Data\\Photos", "C:\\Data\\Photos\\holiday.jpg"},  // none of the product's files
    };
    for (const auto& [f, file] : folders) m.file(file);
    // Each run deletes the key, so it is recorded anew before the next run; all six refused
    // folders are tried on one machine.
    for (const auto& [f, file] : folders) {
        recordProduct(f.c_str());
        // Exit code 0 even though nothing is removed.
        EXPECT_EQ(runUninst(own), 0u) << f;
        EXPECT_FALSE(productKeyExists()) << f;
    }
    // A removal would have begun by now; none did, not even of its own folder.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const auto& [f, file] : folders) EXPECT_TRUE(exists(m, file)) << f;
    EXPECT_TRUE(exists(m, own + "\\uninst.exe"));
    std::string boxes;
    // One completion box per run.
    for (size_t i = 0; i < std::size(folders); ++i) boxes += kCompletionBox;
    EXPECT_EQ(messageBoxes(m), boxes);
}

TEST(Uninst, WithoutARecordedFolderRemovesItsOwn) {
    enum class Key { Missing, WithoutInstallLocation, WithEmptyInstallLocation };
    // A missing key, a key without InstallLocation and an empty InstallLocation all fall back to
    // the folder uninst runs from.
    for (Key key : {Key::Missing, Key::WithoutInstallLocation, Key::WithEmptyInstallLocation}) {
        SCOPED_TRACE(static_cast<int>(key));
        FixtureMachine m;
        const std::string own = kPrograms + "\\Talvoran";
        installUninst(m, own);
        // A sibling whose name has the folder's name as a prefix must survive the removal.
        m.file(kPrograms + "\\Talvoran2\\keep.txt");
        // nullptr skips writing the value; an empty string writes one holding only the terminator.
        if (key != Key::Missing) recordProduct(key == Key::WithEmptyInstallLocation ? "" : nullptr);
        EXPECT_EQ(runUninst(own), 0u);
        EXPECT_TRUE(goneSoon(m.host(own)));
        EXPECT_TRUE(exists(m, kPrograms + "\\Talvoran2\\keep.txt"));
        EXPECT_FALSE(productKeyExists());
        EXPECT_EQ(messageBoxes(m), kCompletionBox);
    }
}

TEST(Uninst, KeyWithSubkeysStaysAndAMissingShortcutIsNoError) {
    FixtureMachine m;
    const std::string folder = kPrograms + "\\Talvoran";
    installUninst(m, folder);
    recordProduct(folder.c_str(), true);
    EXPECT_EQ(runUninst(folder), 0u);
    // With a subkey the Uninstall key stays, and no shortcut was made here, yet the run still
    // exits 0 and shows its box.
    EXPECT_TRUE(productKeyExists());
    EXPECT_TRUE(goneSoon(m.host(folder)));
    EXPECT_EQ(messageBoxes(m), kCompletionBox);
}

TEST(Uninst, EndsTheMainProgramInItsFolderAndNoOtherOfThatName) {
    FixtureMachine m;
    const std::string folder = kPrograms + "\\Talvoran";
    const std::string other = "C:\\Program Files\\Other Vendor";
    const std::string forever = "while :; do sleep 0.1; done\n";
    // Both programs are scripts that loop until ended, one in the product folder and one elsewhere
    // with the same file name.
    m.program(folder + "\\uninstaller.exe", forever).program(other + "\\uninstaller.exe", forever);
    installUninst(m, folder);
    recordProduct(folder.c_str());
    ProcessHandle main = 0, foreign = 0;
    ASSERT_EQ(shellExecute(L"open", utf8ToWide(folder + "\\uninstaller.exe"), L"", L"", kSwHide, &main), 0);
    ASSERT_EQ(shellExecute(L"open", utf8ToWide(other + "\\uninstaller.exe"), L"", L"", kSwHide, &foreign), 0);

    EXPECT_EQ(runUninst(folder), 0u);
    EXPECT_EQ(msgWaitForProcess(main, 30000), kWaitObject0);
    // A zero wait gives a timeout only while the foreign program is still running.
    EXPECT_EQ(msgWaitForProcess(foreign, 0), kWaitTimeout);
    EXPECT_TRUE(goneSoon(m.host(folder)));

    // Ends the foreign program so it does not outlive the test; 1 is expected with one such
    // program in that folder.
    EXPECT_EQ(endProcessesInFolder(utf8ToWide(other), L"uninstaller.exe", 5000), 1);
    EXPECT_EQ(msgWaitForProcess(foreign, 30000), kWaitObject0);
    closeProcessHandle(main);
    closeProcessHandle(foreign);
}

TEST(Uninst, RemovesTalvoranFromTheSampleMachine) {
    FixtureMachine scratch;
    // Builds a sample machine beside the scratch root with the project's script, installs the
    // hosted uninst into it, then points the hosted platform at it.
    const fs::path sample = scratch.root().parent_path() / "sample";
    // Paths are single-quoted for the shell, and a result of 0 means the command succeeded.
    ASSERT_EQ(std::system(("'" TALVORAN_SOURCE_DIR "/samples/make-sample-machine' '" + sample.string() + "' >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("'" TALVORAN_UNINST_PATH "' --install '" + sample.string() + "'").c_str()), 0);
    hosted::useMachine(sample);
    const std::string folder = kPrograms + "\\Talvoran";
    // Windows paths map under drives/<letter>/ on the host, so this is the product's
    // uninstaller.exe on C:.
    ASSERT_TRUE(fs::exists(sample / "drives/C/Users/User/AppData/Local/Programs/Talvoran/uninstaller.exe"));
    ASSERT_TRUE(productKeyExists());

    EXPECT_EQ(runUninst(folder), 0u);
    EXPECT_TRUE(goneSoon(sample / "drives/C/Users/User/AppData/Local/Programs/Talvoran"));
    EXPECT_FALSE(productKeyExists());
    EXPECT_FALSE(fs::exists(sample / "drives/C/Users/User/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Talvoran.lnk"));
    // Its neighbours stay.
    EXPECT_TRUE(fs::exists(sample / "drives/C/Users/User/AppData/Local/Programs/Microsoft VS Code/Code.exe"));
    EXPECT_EQ(FixtureMachine::readHostFile(sample / "message-boxes.log"), kCompletionBox);
    // Switches back to the scratch machine so that later calls use it again.
    hosted::useMachine(scratch.root());
}
