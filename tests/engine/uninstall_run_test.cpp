/*
 * Tests runUninstallCommand end to end against fixture programs. Each fake uninstaller is a shell
 * script that writes the arguments it got and its elevation state to C:\ran.txt and sets the exit
 * code the caller sees. The tests cover which exit codes count as success, when the run is
 * elevated and logged, which commands are refused before anything starts, that events keep flowing
 * to the window during the wait, and that the wait lasts until an uninstaller that hands over to
 * copies of itself is done.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <fstream>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kGuid = "{12345678-ABCD-4EF0-9876-0123456789AB}";

// A fixture uninstaller that notes its arguments and elevation in C:\ran.txt
// and then exits with code (as a Windows exit code).
std::string recordingScript(unsigned code) {
    // Writes each argument followed by '|', then an elevated= line that is empty without
    // elevation. For example, /S and "a b" give "/S|a b|elevated=\n".
    return "printf '%s|' \"$@\" > \"$TALVORAN_MACHINE/drives/C/ran.txt\"\n"
           "echo \"elevated=$TALVORAN_ELEVATED\" >> \"$TALVORAN_MACHINE/drives/C/ran.txt\"\n"
           "echo " + std::to_string(code) + " > \"$TALVORAN_EXIT_CODE\"\n";
}

// Only the command and hive are set, so elevation depends on the hive and the program's folder.
SoftwareInfo entry(const std::string& command, platform::RegHandle hive = platform::kHkeyCurrentUser) {
    SoftwareInfo sw;
    sw.uninstallString = command;
    sw.hive = hive;
    return sw;
}

}  // namespace

// Exit code 5 still gives success, because only msiexec's codes are judged. The quoted "a b"
// arrives as a single argument, and no elevation log is written.
TEST(RunUninstall, AnyOtherUninstallerSucceedsWhateverItsExitCode) {
    FixtureMachine m;
    m.program("C:\\Users\\User\\AppData\\Local\\App\\uninst.exe", recordingScript(5));
    EXPECT_EQ(runUninstallCommand(entry("C:\\Users\\User\\AppData\\Local\\App\\uninst.exe /S \"a b\"")),
              UninstallSuccess);
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\ran.txt")), "/S|a b|elevated=\n");
    EXPECT_FALSE(std::filesystem::exists(m.root() / "elevation.log")) << "opened without elevation";
}

// The first two runs are elevated, one by the Program Files folder and one by the machine hive.
// The per-user run on D: is not, so the elevation log holds exactly two lines.
TEST(RunUninstall, RunasForProgramFoldersAndMachineWideEntries) {
    FixtureMachine m;
    m.program("C:\\Program Files\\My App\\uninst.exe", recordingScript(0));
    m.program("D:\\Apps\\Tool\\uninst.exe", recordingScript(0));
    EXPECT_EQ(runUninstallCommand(entry("C:\\Program Files\\My App\\uninst.exe /S")), UninstallSuccess);
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\ran.txt")), "/S|elevated=1\n");
    EXPECT_EQ(runUninstallCommand(entry("\"D:\\Apps\\Tool\\uninst.exe\"", platform::kHkeyLocalMachine)),
              UninstallSuccess);
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\ran.txt")), "|elevated=1\n");
    EXPECT_EQ(runUninstallCommand(entry("D:\\Apps\\Tool\\uninst.exe")), UninstallSuccess);
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\ran.txt")), "|elevated=\n");
    std::string log = FixtureMachine::readHostFile(m.root() / "elevation.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// For msiexec, 0, 3010 and 1641 mean success, 1602 means cancelled, and any other code means
// failure. The /I command always runs as "/x GUID /quiet /norestart", elevated through the machine
// hive.
TEST(RunUninstall, MsiexecExitCodesDecide) {
    FixtureMachine m;
    struct Case {
        unsigned code;
        int result;
    } cases[] = {{0, UninstallSuccess},   {3010, UninstallSuccess}, {1641, UninstallSuccess},
                 {1602, UninstallCancelled}, {1603, UninstallFailure}, {5, UninstallFailure}};
    for (const auto& c : cases) {
        m.program("C:\\Windows\\System32\\msiexec.exe", recordingScript(c.code));
        SoftwareInfo sw = entry("MsiExec.exe /I" + kGuid, platform::kHkeyLocalMachine);
        EXPECT_EQ(runUninstallCommand(sw), c.result) << c.code;
        EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\ran.txt")), "/x|" + kGuid + "|/quiet|/norestart|elevated=1\n");
    }
}

TEST(RunUninstall, FailuresAndRefusals) {
    FixtureMachine m;
    m.program("C:\\Program Files\\My App\\uninst.exe", recordingScript(0));
    EXPECT_EQ(runUninstallCommand(entry("")), UninstallFailure);
    EXPECT_EQ(runUninstallCommand(entry("\"C:\\Program Files\\My App\\uninst.exe /S")), UninstallFailure);
    EXPECT_EQ(runUninstallCommand(entry("C:\\Program Files\\Gone App\\uninst.exe /S")), UninstallFailure);
    EXPECT_EQ(runUninstallCommand(entry("   ")), UninstallFailure);
    EXPECT_FALSE(std::filesystem::exists(m.host("C:\\ran.txt")));

    // When consent is refused, the result is Cancelled rather than Failure, and the uninstaller
    // never starts.
    m.setting("elevation", "consent", "refuse");
    EXPECT_EQ(runUninstallCommand(entry("C:\\Program Files\\My App\\uninst.exe /S")), UninstallCancelled);
    EXPECT_FALSE(std::filesystem::exists(m.host("C:\\ran.txt"))) << "a refused elevation starts nothing";
}

TEST(RunUninstall, WindowKeepsProcessingEventsWhileTheUninstallerRuns) {
    FixtureMachine m;
    // The uninstaller runs until the window's second timer tick lets it end (30 s at most).
    m.program("C:\\Users\\User\\AppData\\Local\\App\\uninst.exe",
              "i=0; while [ ! -e \"$TALVORAN_MACHINE/go\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
              "touch \"$TALVORAN_MACHINE/drives/C/done.txt\"");
    int ticks = 0;
    bool sawRunningUninstaller = false;
    QTimer timer;
    // The timer fires only while runUninstallCommand pumps events. Its second tick creates the go
    // file that lets the script finish, so the run can only return if ticks happened during the
    // wait.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (!std::filesystem::exists(m.host("C:\\done.txt"))) sawRunningUninstaller = true;
        if (ticks == 2) std::ofstream(m.root() / "go");
    });
    timer.start(20);
    EXPECT_EQ(runUninstallCommand(entry("C:\\Users\\User\\AppData\\Local\\App\\uninst.exe")), UninstallSuccess);
    EXPECT_TRUE(std::filesystem::exists(m.host("C:\\done.txt"))) << "returns only once the uninstaller ended";
    EXPECT_TRUE(sawRunningUninstaller);
    EXPECT_GE(ticks, 2);
}

// The uninstaller exits at once after starting a copy of itself in Temp, and that copy starts a
// last copy which removes the folder 0.6 s later.
TEST(RunUninstall, WaitsForTheCopyAnUninstallerHandsOverTo) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    m.file("D:\\Apps\\Tarn\\tarn.exe").file("C:\\Users\\User\\AppData\\Local\\Tarn\\settings.ini");
    // Copies itself to Temp, starts the copy and exits at once; the copy hands
    // over once more, and that last copy removes the program after a while.
    m.program("D:\\Apps\\Tarn\\uninst.exe",
              "temp=\"$TALVORAN_MACHINE/drives/C/Users/User/AppData/Local/Temp\"\n"
              "case \"$1\" in\n"
              "--last) sleep 0.6; rm -rf \"$TALVORAN_MACHINE/drives/D/Apps/Tarn\"; exit 0 ;;\n"
              "--copy) cp \"$0\" \"$temp/Au_2.exe\"; \"$temp/Au_2.exe\" --last >/dev/null 2>&1 & exit 0 ;;\n"
              "esac\n"
              "cp \"$0\" \"$temp/Au_.exe\"; \"$temp/Au_.exe\" --copy >/dev/null 2>&1 &\n"
              "exit 0\n");
    SoftwareInfo sw = entry("D:\\Apps\\Tarn\\uninst.exe /S");
    sw.displayName = "Tarn";
    sw.installLocation = "D:\\Apps\\Tarn";
    // Success is reported only after the last copy has removed D:\Apps\Tarn, so the check that
    // follows sees the folder gone.
    EXPECT_EQ(runUninstallCommand(sw), UninstallSuccess);
    EXPECT_FALSE(std::filesystem::exists(m.host("D:\\Apps\\Tarn"))) << "returned while the copy still ran";
    // With the program's folder already removed, the per-user settings folder under Local AppData
    // is the only leftover candidate.
    EXPECT_EQ(residualCandidates(sw, true, otherPrograms({}, {sw.orgPath})),
              std::vector<std::string>{"C:\\Users\\User\\AppData\\Local\\Tarn"});
}
