// What the hosted machine adds behind the shell and path functions: its
// consent policy, exit codes, Recycle Bin, files in use, and the rule that
// nothing outside the machine is ever changed or started.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/hosted/command_args.h"
#include "platform/paths.h"
#include "platform/process_handles.h"
#include "platform/shell.h"
#include "platform/types.h"
#include "tests/support/fixture_machine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Starts the program and answers its exit code, or ~0 with *error set.
std::uint32_t run(const std::wstring& verb, const std::wstring& file, long* error = nullptr) {
    // The handle starts at 0, so a call that reports success but hands back no process still
    // counts as a failure below.
    ProcessHandle process = 0;
    long r = shellExecute(verb, file, L"", L"", kSwHide, &process);
    if (error) *error = r;
    if (r || !process) return ~0u;
    msgWaitForProcess(process, kInfinite);
    // The code starts as ~0u, so it stays the failure marker if getExitCodeProcess leaves it
    // unwritten; the wait above makes sure the code is final before it is read.
    std::uint32_t code = ~0u;
    getExitCodeProcess(process, &code);
    closeProcessHandle(process);
    return code;
}

}  // namespace

// Backslashes are literal unless they come before a quote. Two backslashes and a quote give one
// backslash, and the quote opens or closes a run. One backslash and a quote give a literal quote.
// Doubled quotes inside a run give one quote. Example: a\\"b c" d gives a\b c, then d.
TEST(HostedShell, ArgumentsSplitByTheWindowsRules) {
    struct Case {
        std::wstring parameters;
        std::vector<std::wstring> args;
    } cases[] = {
        {L"", {}},
        {L"  /S \t /D=C:\\x  ", {L"/S", L"/D=C:\\x"}},
        {L"\"C:\\Program Files\\x\" b", {L"C:\\Program Files\\x", L"b"}},
        {L"a\\\\\"b c\" d", {L"a\\b c", L"d"}},
        {L"a\\\"b", {L"a\"b"}},
        {L"\"HKLM\\Key\\\\\" /f", {L"HKLM\\Key\\", L"/f"}},
        {L"\"HKLM\\Key\\\" /f", {L"HKLM\\Key\" /f"}},
        {L"\"a \"\"quoted\"\" word\"", {L"a \"quoted\" word"}},
        {L"\"\"", {L""}},
        {L"C:\\dir\\", {L"C:\\dir\\"}},
    };
    // The parameters are streamed with a failure, so the case that broke can be seen.
    for (const auto& c : cases) EXPECT_EQ(hosted::splitWindowsArguments(c.parameters), c.args) << c.parameters;
}

TEST(HostedShell, ConsentElevationAndWideExitCodes) {
    FixtureMachine m;
    // The probe records whether TALVORAN_ELEVATED is set and writes 3010 to the file named by
    // TALVORAN_EXIT_CODE before exiting 7, and 3010 cannot fit an 8-bit status.
    m.program("C:\\Tools\\probe.exe", "echo \"elevated=$TALVORAN_ELEVATED\" > \"$TALVORAN_MACHINE/drives/C/probe.txt\"\n"
                                      "echo 3010 > \"$TALVORAN_EXIT_CODE\"\nexit 7");
    EXPECT_EQ(run(L"open", L"C:\\Tools\\probe.exe"), 3010u) << "the written code wins over the 8-bit status";
    // "open" leaves the variable empty, while "runas" under the default consent sets it to 1.
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\probe.txt")), "elevated=\n");
    EXPECT_EQ(run(L"runas", L"C:\\Tools\\probe.exe"), 3010u);
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\probe.txt")), "elevated=1\n");

    m.setting("elevation", "consent", "refuse");
    fs::remove(m.host("C:\\probe.txt"));
    long error = 0;
    // With consent refused, runas returns kErrorCancelled and the program never runs: the deleted
    // probe.txt stays missing.
    run(L"runas", L"C:\\Tools\\probe.exe", &error);
    EXPECT_EQ(error, kErrorCancelled);
    EXPECT_FALSE(fs::exists(m.host("C:\\probe.txt")));
    // One tab-separated line per decision: the verdict, the program and the parameters, which are
    // empty here, in the order the requests came.
    EXPECT_EQ(FixtureMachine::readHostFile(m.root() / "elevation.log"),
              "granted\tC:\\Tools\\probe.exe\t\nrefused\tC:\\Tools\\probe.exe\t\n");

    m.program("C:\\Tools\\plain.exe", "exit 4");
    EXPECT_EQ(run(L"open", L"C:\\Tools\\plain.exe"), 4u);
    m.file("C:\\Tools\\readme.txt", "not a program");
    run(L"open", L"C:\\Tools\\readme.txt", &error);
    EXPECT_EQ(error, 1155) << "no program opens it";
}

// A program that asks for administrator rights in its manifest (the registry
// editor) is elevated by "open" too: consent is asked, and a refusal starts nothing.
TEST(HostedShell, OpenOfAProgramThatRequiresAdministratorAsksForConsent) {
    FixtureMachine m;
    m.program("C:\\Windows\\regedit.exe",
              "printf '%s|%s\\n' \"$TALVORAN_ELEVATED\" \"$TALVORAN_PARAMETERS\" >> \"$TALVORAN_MACHINE/drives/C/started.txt\"");
    // The manifest beside the executable asks for requireAdministrator, which makes a plain "open"
    // go through consent.
    m.file("C:\\Windows\\regedit.exe.manifest",
           "<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>");
    EXPECT_EQ(run(L"open", L"C:\\Windows\\regedit.exe"), 0u);
    m.setting("elevation", "consent", "refuse");
    long error = 0;
    run(L"open", L"C:\\Windows\\regedit.exe", &error);
    EXPECT_EQ(error, kErrorCancelled);
    // Only the granted run wrote a line, elevated and with empty parameters; the refused run
    // appended nothing.
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\started.txt")), "1|\n") << "started once, elevated";
    EXPECT_EQ(FixtureMachine::readHostFile(m.root() / "elevation.log"),
              "granted\tC:\\Windows\\regedit.exe\t\nrefused\tC:\\Windows\\regedit.exe\t\n");

    // The command line reaches the program as written, quotes and all.
    fs::remove(m.host("C:\\started.txt"));
    m.setting("elevation", "consent", "grant");
    ProcessHandle process = 0;
    // Given the bare name with no folder, the call still reaches the program in C:\Windows,
    // because started.txt gets a line.
    ASSERT_EQ(shellExecute(L"open", L"regedit.exe", L"/e,\"C:\\a b\"", L"", kSwHide, &process), kErrorSuccess);
    msgWaitForProcess(process, kInfinite);
    closeProcessHandle(process);
    // The parameters arrive in TALVORAN_PARAMETERS unchanged, and the run is elevated again
    // because of the manifest.
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\started.txt")), "1|/e,\"C:\\a b\"\n");
}

TEST(HostedShell, RecycleBinOfEachDriveAndFilesInUse) {
    FixtureMachine m;
    m.file("C:\\Users\\User\\AppData\\Local\\App\\a.txt", "a").file("D:\\Games\\Old\\save.dat", "s");
    EXPECT_EQ(recyclePath(L"C:\\Users\\User\\AppData\\Local\\App"), 0);
    // The folder moves into $Recycle.Bin/1 of its own drive, keeping its last name and its
    // contents.
    EXPECT_EQ(FixtureMachine::readHostFile(m.root() / "drives/C/$Recycle.Bin/1/App/a.txt"), "a");
    EXPECT_EQ(recyclePath(L"d:\\games\\old"), 0);
    EXPECT_EQ(FixtureMachine::readHostFile(m.root() / "drives/D/$Recycle.Bin/1/Old/save.dat"), "s");

    m.file("C:\\Apps\\Busy\\busy.dll", "b").file("C:\\Apps\\Busy\\free.txt", "f");
    // The in-use fault is matched without case. Recycling then fails and moves nothing, free.txt
    // included, while permanent removal returns 32, deletes what it can and leaves only the busy
    // file.
    m.setting("faults", "in-use", "c:\\apps\\busy\\BUSY.dll");
    EXPECT_NE(recyclePath(L"C:\\Apps\\Busy"), 0);
    EXPECT_TRUE(fs::exists(m.host("C:\\Apps\\Busy\\free.txt")));
    EXPECT_EQ(removePermanently(L"C:\\Apps\\Busy"), 32);
    EXPECT_TRUE(fs::exists(m.host("C:\\Apps\\Busy\\busy.dll")));
    EXPECT_FALSE(fs::exists(m.host("C:\\Apps\\Busy\\free.txt")));
}

// [recycle-bin] says what a drive's Recycle Bin takes: "off" nothing,
// "max=<bytes>" nothing larger. What it refuses stays where it is, whole.
TEST(HostedShell, RecycleBinTakesOnlyWhatItsSettingAllows) {
    FixtureMachine m;
    m.file("D:\\Small.txt", "123").file("D:\\Big.txt", "1234").file("D:\\Tree\\a.txt", "12");
    m.file("D:\\Tree\\sub\\b.txt", "34").file("C:\\Elsewhere.txt", "12345");
    // The lower-case key "d" applies to drive D, with a limit of three bytes.
    m.setting("recycle-bin", "d", "max=3");
    const struct {
        const wchar_t* path;
        long result;
    } cases[] = {
        {L"d:\\small.txt", kErrorSuccess},
        {L"D:\\Big.txt", kErrorCancelled},
        {L"D:\\Tree", kErrorCancelled},  // four bytes in all
        {L"C:\\Elsewhere.txt", kErrorSuccess},  // another drive's bin
    };
    // Small.txt is 3 bytes and fits. Big.txt is 4 bytes and is refused. Tree holds 2 + 2 = 4
    // bytes, so it is refused whole. C has no setting, so its bin takes anything.
    for (const auto& c : cases) EXPECT_EQ(recyclePath(c.path), c.result) << std::filesystem::path(c.path).string();
    EXPECT_TRUE(fs::exists(m.host("D:\\$Recycle.Bin\\1\\Small.txt")));
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("D:\\Big.txt")), "1234");
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("D:\\Tree\\sub\\b.txt")), "34");

    m.setting("recycle-bin", "D", "max=many");
    EXPECT_EQ(recyclePath(L"D:\\Tree\\a.txt"), kErrorCancelled) << "an unreadable limit takes nothing";
    m.setting("recycle-bin", "D", "max=4");
    // With max=4 the four-byte tree fits, which shows the limit is inclusive, and the folder
    // leaves D.
    EXPECT_EQ(recyclePath(L"D:\\Tree"), kErrorSuccess);
    EXPECT_FALSE(fs::exists(m.host("D:\\Tree")));
}

TEST(HostedShell, NothingOutsideTheMachineIsChangedOrStarted) {
    FixtureMachine m;
    const fs::path outside = m.root().parent_path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "victim.txt") << "v";
    std::ofstream(outside / "tool.sh") << "#!/bin/sh\ntouch \"" << (outside / "ran").string() << "\"\n";
    fs::permissions(outside / "tool.sh", fs::perms::owner_all);
    m.folder("C:\\Users\\User\\AppData\\Local");
    // A link inside the machine points at a folder outside it, and every operation below goes
    // through that link.
    fs::create_directory_symlink(outside, m.host("C:\\Users\\User\\AppData\\Local\\Out"));

    const std::wstring viaLink = L"C:\\Users\\User\\AppData\\Local\\Out";
    std::wstring resolved;
    // Even resolving the path is refused, not only the calls that change something.
    EXPECT_NE(weaklyCanonicalPath(viaLink + L"\\victim.txt", &resolved), kErrorSuccess);
    EXPECT_NE(removePermanently(viaLink + L"\\victim.txt"), kErrorSuccess);
    EXPECT_NE(recyclePath(viaLink + L"\\victim.txt"), 0);
    EXPECT_NE(removeLink(viaLink + L"\\victim.txt"), kErrorSuccess);
    EXPECT_NE(writeFileBytes(viaLink + L"\\new.txt", "x"), kErrorSuccess);
    long error = 0;
    run(L"open", viaLink + L"\\tool.sh", &error);
    // Starting a script reached through the link gives kErrorAccessDenied, and the script's marker
    // file is never created.
    EXPECT_EQ(error, kErrorAccessDenied);
    EXPECT_TRUE(fs::exists(outside / "victim.txt"));
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    EXPECT_FALSE(fs::exists(outside / "ran"));
    // The whole drive is no item of it either.
    EXPECT_NE(removePermanently(L"C:\\"), kErrorSuccess);
    // The drive root is refused by both removal and recycling, with or without its trailing
    // backslash.
    EXPECT_NE(recyclePath(L"C:"), 0);
    EXPECT_TRUE(fs::exists(m.host("C:\\Windows")));
    // The link itself is the machine's and may go.
    EXPECT_EQ(removeLink(viaLink), kErrorSuccess);
    EXPECT_TRUE(fs::exists(outside / "victim.txt"));
}

TEST(HostedShell, RemovalNeverPassesThroughALinkOnTheWay) {
    FixtureMachine m;
    m.file("D:\\Data\\Sub\\keep.txt", "k").file("D:\\Data\\Sub2\\keep.txt", "k").file("D:\\Data\\Sub3\\keep.txt", "k");
    m.folder("C:\\Apps");
    fs::create_directory_symlink(m.host("D:\\Data"), m.host("C:\\Apps\\Swapped"));
    // Swapped is a link from C:\Apps into D:\Data, and Sub3\link points back to Sub, so each path
    // below crosses a link before its last part.
    fs::create_directory_symlink(m.host("D:\\Data\\Sub"), m.host("D:\\Data\\Sub3\\link"));

    EXPECT_NE(removePermanently(L"C:\\Apps\\Swapped\\Sub"), kErrorSuccess);
    EXPECT_NE(recyclePath(L"C:\\Apps\\Swapped\\Sub2"), 0);
    // Even a link as the last item is kept when the path to it crosses another link.
    EXPECT_NE(removeLink(L"C:\\Apps\\Swapped\\Sub3\\link"), kErrorSuccess);
    EXPECT_TRUE(fs::exists(m.host("D:\\Data\\Sub\\keep.txt")));
    EXPECT_TRUE(fs::exists(m.host("D:\\Data\\Sub2\\keep.txt")));
    EXPECT_TRUE(fs::is_symlink(m.host("D:\\Data\\Sub3\\link")));
    // Named by their own places, the same items go.
    EXPECT_EQ(removeLink(L"D:\\Data\\Sub3\\link"), kErrorSuccess);
    EXPECT_EQ(recyclePath(L"D:\\Data\\Sub2"), 0);
    EXPECT_EQ(removePermanently(L"D:\\Data\\Sub"), kErrorSuccess);
    EXPECT_FALSE(fs::exists(m.host("D:\\Data\\Sub")));
}
