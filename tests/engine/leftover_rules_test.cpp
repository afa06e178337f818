// Leftover entries and running programs: each rule deciding on a small machine.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

// environ is the process environment; posix_spawn below hands it to the spawned child, so the copy
// of sleep runs with this test's environment.
extern char** environ;

namespace {

// One row of the first test: registry values to place in a SoftwareInfo, then the verdict and
// evidence expected from applyLeftoverRules.
struct LeftoverCase {
    const char* what;
    // These go to uninstallString, installLocation, displayIcon and displayVersion in that order;
    // an empty string leaves the value unset.
    std::string uninstall, location, icon, version;
    bool windowsInstaller;
    // The first flag is the input isWindowsInstaller. The other five are expected results:
    // orphaned for info.isOrphaned, then exeMissing, dirGone, unDirGone and iconAlive from the
    // returned evidence.
    bool orphaned, exeMissing, dirGone, unDirGone, iconAlive;
};

// A quoted uninstaller with a /S argument. unins000.exe is never created on the machine; only
// readme.txt sits in its folder, so the program is missing while its folder stays.
const char* kLeft = "\"C:\\Program Files\\Left\\unins000.exe\" /S";

}  // namespace

// Every row goes through applyLeftoverRules with an empty running list, so only the files set up
// here decide. Rows under Rule A carry an uninstall command and rows under Rule B carry none. The
// expected verdict and each of the four evidence flags are checked one by one, so a failing row
// points at the exact flag that differs.
TEST(LeftoverRules, EachRuleDecides) {
    FixtureMachine m;
    // The machine has a folder holding only a text file (Left), a folder holding an .exe (Kept),
    // an icon file elsewhere, a present uninstaller and an empty folder. Every other path named in
    // the rows is never created.
    m.file("C:\\Program Files\\Left\\readme.txt")
        .file("C:\\Program Files\\Kept\\app.exe")
        .file("C:\\Other\\icon.exe")
        .file("C:\\Program Files\\Present\\unins000.exe")
        .folder("C:\\Program Files\\EmptyDir");
    // Tracing the first row: unins000.exe is missing, so exeMissing is set. Left exists, so
    // dirGone and unDirGone stay false, and the entry is orphaned. In "recorded folder gone" the
    // recorded Missing folder sets dirGone, while the uninstaller's own folder Left still exists,
    // so unDirGone stays false. A leftover .exe, a live icon file (its ",0" index stripped), an
    // installer command or flag, or a command with no folder each keeps the entry.
    const LeftoverCase cases[] = {
        // Rule A: an uninstall command whose program file is gone.
        {"folder without programs", kLeft, "C:\\Program Files\\Left", "", "", false, true, true, false, false, false},
        {"no folder inferred", "C:\\Program Files\\Gone\\unins000.exe", "", "", "", false, true, true, true, true,
         false},
        {"recorded folder gone", kLeft, "C:\\Program Files\\Missing", "", "", false, true, true, true, false, false},
        {"an .exe left in the folder", "C:\\Program Files\\Kept\\unins000.exe", "C:\\Program Files\\Kept", "", "",
         false, false, true, false, false, false},
        {"the icon's file is there", kLeft, "C:\\Program Files\\Left", "C:\\Other\\icon.exe,0", "", false, false,
         true, false, false, true},
        {"the uninstaller is there", "C:\\Program Files\\Present\\unins000.exe /S", "", "", "", false, false, false,
         false, false, false},
        {"Windows Installer command", "MsiExec.exe /X{11111111-2222-3333-4444-555555555555}", "", "", "1.0", false,
         false, false, false, false, false},
        {"Windows Installer flag", kLeft, "C:\\Program Files\\Left", "", "", true, false, false, false, false, false},
        {"command without a folder", "unins000.exe /S", "", "", "", false, false, false, false, false, false},
        // Rule B: no uninstall command.
        {"version but nothing else", "", "", "", "1.0", false, true, false, false, false, false},
        {"an icon value", "", "", "C:\\Gone\\x.exe", "1.0", false, false, false, false, false, false},
        {"no version", "", "", "", "", false, false, false, false, false, false},
        {"empty folder", "", "C:\\Program Files\\EmptyDir", "", "", false, true, false, false, false, false},
        {"missing folder", "", "C:\\Program Files\\Missing", "", "", false, true, false, true, false, false},
        {"folder with a file", "", "C:\\Program Files\\Left", "", "", false, false, false, false, false, false},
        {"empty folder and an icon file", "", "C:\\Program Files\\EmptyDir", "C:\\Other\\icon.exe", "", false,
         false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SoftwareInfo info;
        info.displayName = "Left App";
        info.uninstallString = c.uninstall;
        info.installLocation = c.location;
        info.displayIcon = c.icon;
        info.displayVersion = c.version;
        info.isWindowsInstaller = c.windowsInstaller;
        // The empty running list keeps the running-process check from saving any entry, so only
        // the file evidence counts.
        const LeftoverEvidence ev = applyLeftoverRules(info, {});
        // c.what is streamed with every expectation so a failure names its row.
        EXPECT_EQ(info.isOrphaned, c.orphaned) << c.what;
        EXPECT_EQ(ev.exeMissing, c.exeMissing) << c.what;
        EXPECT_EQ(ev.dirGone, c.dirGone) << c.what;
        EXPECT_EQ(ev.unDirGone, c.unDirGone) << c.what;
        EXPECT_EQ(ev.iconAlive, c.iconAlive) << c.what;
    }
}

// The program looks for files only on fixed drives. A file or folder on a
// removable drive (E:), a drive it does not know (F:), the network, or one it
// cannot read (behind a link that leads to itself) is not known to be gone,
// and the entry is no leftover for want of it. Each row's last twin on C:
// shows the same entry judged a leftover where the program does look.
TEST(LeftoverRules, WhatIsNotLookedAtIsNotGone) {
    // Only drive C is looked at here. E is set as removable, and F is never configured at all.
    FixtureMachine m;
    m.setting("drives", "E", "removable");
    m.file("E:\\Portable\\Pad\\pad.exe").folder("E:\\Portable\\Empty").folder("C:\\Apps\\Empty");
    // create_directories makes sure C's host folder exists before the link is placed in it. If the
    // folder is already there, the call does nothing.
    std::filesystem::create_directories(m.host("C:\\"));
    // The link named Loop points at "Loop" itself, so every path through C:\Loop can be neither
    // followed nor listed.
    std::filesystem::create_symlink("Loop", m.host("C:\\Loop"));
    // Here only the verdict is checked. Each "not looked at" row has a twin with the same shape on
    // C where the entry is judged a leftover.
    struct Case {
        const char* what;
        std::string uninstall, location, icon;
        bool orphaned;
    } cases[] = {
        {"uninstaller gone on a removable drive, its .exe in the recorded folder", "E:\\Portable\\Pad\\unins000.exe",
         "E:\\Portable\\Pad", "", false},
        {"uninstaller gone on a removable drive, nothing left", "E:\\Portable\\Gone\\unins000.exe", "", "", false},
        {"recorded folder on a removable drive", "C:\\Apps\\Gone\\unins000.exe", "E:\\Portable\\Empty", "", false},
        {"icon on the network", "C:\\Apps\\Gone\\unins000.exe", "", "\\\\server\\apps\\pad.exe,0", false},
        {"icon on a drive not known", "C:\\Apps\\Gone\\unins000.exe", "", "F:\\Pad\\pad.exe", false},
        {"uninstaller on the network", "\\\\server\\apps\\Pad\\unins000.exe", "", "", false},
        {"uninstaller behind a link to itself", "C:\\Loop\\unins000.exe", "", "", false},
        {"recorded folder behind a link to itself", "C:\\Apps\\Gone\\unins000.exe", "C:\\Loop\\Pad", "", false},
        {"recorded folder a link that cannot be listed", "C:\\Apps\\Gone\\unins000.exe", "C:\\Loop", "", false},
        {"the same gone on C:", "C:\\Apps\\Gone\\unins000.exe", "C:\\Apps\\Empty", "C:\\Apps\\Gone\\pad.exe", true},
        {"no uninstaller, empty folder on a removable drive", "", "E:\\Portable\\Empty", "", false},
        {"no uninstaller, folder on the network", "", "\\\\server\\apps\\Pad", "", false},
        {"no uninstaller, folder behind a link to itself", "", "C:\\Loop\\Pad", "", false},
        {"no uninstaller, folder a link that cannot be listed", "", "C:\\Loop", "", false},
        {"no uninstaller, empty folder on C:, icon on a removable drive", "", "C:\\Apps\\Empty",
         "E:\\Portable\\Gone\\pad.exe", false},
        {"no uninstaller, empty folder on C:", "", "C:\\Apps\\Empty", "C:\\Apps\\Gone\\pad.exe", true},
    };
    for (const auto& c : cases) {
        SoftwareInfo info;
        info.displayName = "Pad";
        // Every row has a version, so a Rule B row is never kept only for lacking one.
        info.displayVersion = "1.0";
        info.uninstallString = c.uninstall;
        info.installLocation = c.location;
        info.displayIcon = c.icon;
        // The evidence is not kept; this test is only about whether an unreadable place can turn
        // an entry into a leftover.
        applyLeftoverRules(info, {});
        EXPECT_EQ(info.isOrphaned, c.orphaned) << c.what;
    }

    // Through the detail reader: Pad on a USB stick, its uninstaller lost.
    m.registry(R"([HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pad]
"DisplayName"="Pad"
"DisplayVersion"="1.0"
"InstallLocation"="E:\\Portable\\Pad"
"UninstallString"="\"E:\\Portable\\Pad\\unins000.exe\""
)");
    // scanInstalledSoftware reads the one entry written just above. loadDetails then has to reach
    // the same verdict as the direct rule call: an uninstaller on removable E is unknown, not
    // gone.
    auto list = scanInstalledSoftware();
    ASSERT_EQ(list.size(), 1u);
    loadDetails(list[0], {});
    EXPECT_FALSE(list[0].isOrphaned);
}

// The loop runs once with the missing kLeft uninstaller (Rule A) and once with no command (Rule
// B). With no files on this machine, each pass would be a leftover unless a process saves it.
TEST(LeftoverRules, RunningProcessKeepsTheEntry) {
    FixtureMachine m;
    for (const std::string& us : {std::string(kLeft), std::string()}) {
        SoftwareInfo info;
        info.displayName = "Leftie Pro";
        info.displayVersion = "2.0";
        info.uninstallString = us;
        // explorer runs on every Windows and gives no evidence. leftiepro64 begins with a
        // candidate drawn from "Leftie Pro", so the entry is kept, and the test expects this
        // recorded as iconAlive.
        const LeftoverEvidence ev = applyLeftoverRules(info, {L"explorer", L"leftiepro64"});
        EXPECT_FALSE(info.isOrphaned) << us;
        EXPECT_TRUE(ev.iconAlive) << us;
        // The same info is judged again and the verdict flips, so each call recomputes isOrphaned.
        // "lef" is shorter than any candidate drawn from the name, and a candidate must begin a
        // running name, so nothing saves the entry.
        applyLeftoverRules(info, {L"explorer", L"lef"});
        EXPECT_TRUE(info.isOrphaned) << us;
    }
}

TEST(RunningCandidates, NamesFromIconFolderBrandsAndWords) {
    SoftwareInfo info;
    info.displayName = "企业微信";
    // For the two CJK display names, every expected candidate is a Latin name that no word of the
    // display name spells.
    EXPECT_EQ(candidateProcessNames(info, "", ""), (std::vector<std::string>{"WeChat", "Weixin", "WXWork", "WeCom"}));
    info.displayName = "腾讯会议";
    EXPECT_EQ(candidateProcessNames(info, "", ""), (std::vector<std::string>{"Tencent", "wemeet", "WemeetApp"}));
    info.displayName = "7-Zip 23.01 (x64)";
    // Traced: the icon path loses its quotes and ",0" and gives the stem 7zFM first. "7-Zip"
    // appears once, then its part "Zip" (the lone "7" is dropped), then the version and
    // architecture words. The uninstaller's stem Uninstall adds nothing.
    EXPECT_EQ(candidateProcessNames(info, "\"C:\\7-Zip\\7zFM.exe\",0", "C:\\Program Files\\7-Zip\\Uninstall.exe"),
              (std::vector<std::string>{"7zFM", "7-Zip", "Zip", "23.01", "x64"}));
    std::vector<std::string> names;
    // addCandidateName trims "  Foo\t" to "Foo" and skips the second "Foo" as a duplicate. It also
    // skips the one-letter "x" and the whitespace-only string. "foo" is kept, so duplicates are
    // compared with case.
    for (const char* text : {"  Foo\t", "Foo", "x", " \r\n", "foo"}) addCandidateName(names, text);
    EXPECT_EQ(names, (std::vector<std::string>{"Foo", "foo"}));
}

TEST(RunningCandidates, PrefixOfARunningNameOfFourCharactersOrMore) {
    // Running names come lower-case and without ".exe", as runningProcessNames gives them below.
    const std::vector<std::wstring> running = {L"foobar2000", L"wxwork", L"mozillafirefox", L"qq", L"jd"};
    struct Case {
        const wchar_t* candidate;
        bool running;
    } cases[] = {{L"Foobar", true},  {L"Foo", false},     {L"QQ", false},      {L"jd", false},  {L"WXWork", true},
                 {L"Mozilla", true}, {L"firefox", false}, {L"foobar20001", false}, {L"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isCandidateRunning(c.candidate, running), c.running) << std::string(c.candidate, c.candidate + wcslen(c.candidate));
}

TEST(RunningCandidates, GenericWordsAndProcessesEveryWindowsRunsAreNoEvidence) {
    // The list includes processes every Windows runs, plus running names that begin with generic
    // words, so each generic candidate below has something it could match.
    const std::vector<std::wstring> running = {L"services",      L"svchost", L"explorer",     L"uninstall",
                                               L"microsoftedge", L"audiodg", L"runtimebroker", L"setup64",
                                               L"toolsupdater",  L"acmeprintsvc"};
    struct Case {
        const wchar_t* candidate;
        bool running;
    } cases[] = {{L"Service", false}, {L"Services", false}, {L"Uninstall", false}, {L"Microsoft", false},
                 {L"Explorer", false}, {L"svch", false},     {L"Runtime", false},   {L"Setup", false},
                 {L"Tools", false},    {L"Audio", false},     {L"AcmePrint", true},  {L"MicrosoftEdge", true}};
    for (const auto& c : cases)
        EXPECT_EQ(isCandidateRunning(c.candidate, running), c.running)
            << std::string(c.candidate, c.candidate + wcslen(c.candidate));
    // "Acme Print Service 2.1" while only Windows' own services run.
    SoftwareInfo info;
    info.displayName = "Acme Print Service 2.1";
    // "Service" and "2.1" cannot match, and only Windows' own processes run, so isRunningTime
    // stays false. The next call sets it from the same info, so each call recomputes the flag.
    applyRunningTest(info, {L"services", L"svchost", L"system"});
    EXPECT_FALSE(info.isRunningTime);
    applyRunningTest(info, {L"services", L"acmeprint"});
    EXPECT_TRUE(info.isRunningTime);
}

TEST(RunningCandidates, RealProcessOnTheMachineMarksItsEntryRunning) {
    FixtureMachine m;
    // The entry's uninstaller is never created on the machine, so before anything runs it is a
    // leftover that is not running.
    m.registry(R"([HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Foobar]
"DisplayName"="Foobar 2"
"UninstallString"="\"C:\\Program Files\\Foobar\\uninstall.exe\""
)");
    // Mirrors the program's order: list the entries, take the live process list from the host,
    // then load each entry's details against it.
    auto scan = [] {
        auto list = scanInstalledSoftware();
        EXPECT_EQ(list.size(), 1u);
        const auto running = runningProcessNames();
        for (auto& info : list) loadDetails(info, running);
        return list.at(0);
    };
    SoftwareInfo before = scan();
    EXPECT_TRUE(before.isOrphaned);
    EXPECT_FALSE(before.isRunningTime);

    std::filesystem::create_directories(m.host("C:\\Tools"));
    // A copy of /bin/sleep named foobar2000.exe on the fixture's C drive. Its process name becomes
    // "foobar2000", which the candidate "Foobar" from "Foobar 2" begins.
    std::filesystem::copy_file("/bin/sleep", m.host("C:\\Tools\\foobar2000.exe"));
    std::string program = m.host("C:\\Tools\\foobar2000.exe").string();
    // Writable buffers, because posix_spawn takes argv as char* const[]. Thirty seconds outlives
    // the scan, and the child is killed right after it.
    char seconds[] = "30";
    char* argv[] = {program.data(), seconds, nullptr};
    pid_t pid = 0;
    // posix_spawn returns 0 on success. On failure ASSERT leaves the test with pid still 0, and
    // kill is never reached; kill(0, ...) would signal the whole process group.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    const auto names = runningProcessNames();
    EXPECT_NE(std::find(names.begin(), names.end(), L"foobar2000"), names.end());
    // The result is captured before the child is killed and reaped with waitpid, so no zombie
    // stays behind. It is checked only afterwards.
    SoftwareInfo during = scan();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(during.isOrphaned);
    EXPECT_TRUE(during.isRunningTime);
}

// Firefox's uninstaller lies in a folder named "uninstall", a candidate that
// begins this program's own process name (uninstaller.exe). The own process
// is left out of the running list by its id; and since "uninstall" is a
// generic name, another process of that name (a second instance, any
// Uninstall.exe) neither marks Firefox running nor keeps a gone Firefox from
// being a leftover.
TEST(RunningCandidates, OwnProcessIsLeftOutByItsId) {
    // The id this program's own process has in the injected lists.
    constexpr std::uint32_t kOwn = 4242;
    const std::vector<platform::ProcessEntry> alone = {
        {4, 0, L"System"}, {812, 4, L"explorer.exe"}, {kOwn, 812, L"uninstaller.exe"}};
    std::vector<platform::ProcessEntry> secondInstance = alone;
    secondInstance.push_back({9000, 812, L"Uninstaller.exe"});
    // The own process is dropped by its id; the others come back lower-cased without ".exe".
    EXPECT_EQ(runningProcessNames(alone, kOwn), (std::vector<std::wstring>{L"system", L"explorer"}));
    // A second process with another id and a capitalised name stays in the list as "uninstaller".
    EXPECT_EQ(runningProcessNames(secondInstance, kOwn),
              (std::vector<std::wstring>{L"system", L"explorer", L"uninstaller"}));

    // Firefox as installed, and its entry once its folder was deleted.
    for (const bool installed : {true, false}) {
        // A fresh machine on each pass, so the deleted-folder pass starts with nothing on disk.
        FixtureMachine m;
        if (installed)
            m.file("C:\\Program Files\\Mozilla Firefox\\firefox.exe", "MZ")
                .file("C:\\Program Files\\Mozilla Firefox\\uninstall\\helper.exe", "MZ");
        m.registry(R"reg([HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Mozilla Firefox 121.0.1 (x64 zh-CN)]
"DisplayName"="Mozilla Firefox (x64 zh-CN)"
"DisplayVersion"="121.0.1"
"Publisher"="Mozilla"
"InstallLocation"="C:\\Program Files\\Mozilla Firefox\\"
"DisplayIcon"="C:\\Program Files\\Mozilla Firefox\\firefox.exe,0"
"UninstallString"="\"C:\\Program Files\\Mozilla Firefox\\uninstall\\helper.exe\""
)reg");
        // The entry is judged once with only the own process and once with another "uninstaller"
        // running.
        for (const bool another : {false, true}) {
            auto list = scanInstalledSoftware();
            ASSERT_EQ(list.size(), 1u);
            loadDetails(list[0], runningProcessNames(another ? secondInstance : alone, kOwn));
            // "uninstall", from the uninstaller's folder, is a generic candidate, so no pass
            // counts the entry as running.
            EXPECT_FALSE(list[0].isRunningTime) << installed << another;
            // The verdict follows only whether the files exist, whichever process list is given.
            EXPECT_EQ(list[0].isOrphaned, !installed) << installed << another;
        }
    }
}
