// What the shell and process-handle functions promise, on every backend.
// Programs started here are the system's own reg.exe.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/contract_support.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/process_handles.h"
#include "platform/registry.h"
#include "platform/shell.h"

using namespace platform;

namespace {

// Key used under both the current-user and the machine-wide hive. The tests that write it delete
// it again.
const std::wstring kKey = L"Software\\TalvoranShellContract";

// reg.exe is taken from the system directory the backend reports.
std::wstring regExe() { return systemDirectory() + L"\\reg.exe"; }

// Runs reg.exe with parameters and answers its exit code (or ~0 when it did not start).
std::uint32_t runReg(const std::wstring& verb, const std::wstring& parameters) {
    ProcessHandle process = 0;
    // A start that fails or gives no process handle answers ~0u without waiting.
    if (shellExecute(verb, regExe(), parameters, L"", kSwHide, &process) != kErrorSuccess || !process) return ~0u;
    EXPECT_EQ(msgWaitForProcess(process, kInfinite), kWaitObject0);
    // Starts at ~0u so that a failed read cannot pass as exit code 0.
    std::uint32_t code = ~0u;
    EXPECT_TRUE(getExitCodeProcess(process, &code));
    EXPECT_TRUE(closeProcessHandle(process));
    return code;
}

// Reads one string value by subkey and name. The two markers keep a missing key apart from a
// missing value in failure messages.
std::wstring readString(RegHandle root, const std::wstring& subKey, const std::wstring& name) {
    RegHandle key = 0;
    if (regOpenKey(root, subKey, kKeyRead, &key) != kErrorSuccess) return L"<missing key>";
    wchar_t buffer[256] = {};
    // The size offered is one unit short of the buffer, so the last unit stays NUL even if the
    // value fills the rest.
    std::uint32_t type = 0, bytes = sizeof buffer - sizeof(wchar_t);
    long r = regQueryValue(key, name, &type, buffer, &bytes);
    regCloseKey(key);
    return r == kErrorSuccess ? std::wstring(buffer) : L"<missing value>";
}

bool endsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(ShellContract, StartedProgramGetsItsArgumentsAndReportsItsExitCode) {
    // Cleared first so that a leftover from an earlier run cannot satisfy the first read.
    regDeleteTree(kHkeyCurrentUser, kKey);
    // The quoted datum "two words" must reach reg.exe as one argument and read back whole.
    EXPECT_EQ(runReg(L"open", L"add \"HKCU\\" + kKey + L"\" /v Greeting /d \"two words\" /f"), 0u);
    EXPECT_EQ(readString(kHkeyCurrentUser, kKey, L"Greeting"), L"two words");
    // Querying a key that does not exist makes reg.exe exit with 1, which the start must report
    // unchanged.
    EXPECT_EQ(runReg(L"open", L"query \"HKCU\\" + kKey + L"\\Missing\""), 1u);
    EXPECT_EQ(runReg(L"open", L"delete \"HKCU\\" + kKey + L"\" /f"), 0u);
    EXPECT_EQ(readString(kHkeyCurrentUser, kKey, L"Greeting"), L"<missing key>");
}

TEST(ShellContract, ElevatedStartMayChangeTheMachineWideHive) {
    // The machines under test grant elevation.
    EXPECT_EQ(runReg(L"runas", L"add \"HKLM\\" + kKey + L"\" /v Scope /d machine /f"), 0u);
    EXPECT_EQ(readString(kHkeyLocalMachine, kKey, L"Scope"), L"machine");
    // Deleted again so the machine-wide hive keeps nothing from the test.
    EXPECT_EQ(runReg(L"runas", L"delete \"HKLM\\" + kKey + L"\" /f"), 0u);
    EXPECT_EQ(readString(kHkeyLocalMachine, kKey, L"Scope"), L"<missing key>");
}

TEST(ShellContract, MissingProgramIsNotFoundAndStartsNothing) {
    // Preset to a nonzero value so the test sees the call set it to 0 on failure.
    ProcessHandle process = 123;
    long r = shellExecute(L"open", systemDirectory() + L"\\talvoran-no-such-program.exe", L"", L"", kSwHide, &process);
    // Under Wine only a failure is required, since its error code differs.
    if (contract::runningOnWine())
        EXPECT_NE(r, kErrorSuccess) << "Wine answers a missing program with another error than Windows";
    else
        EXPECT_EQ(r, kErrorFileNotFound);
    EXPECT_EQ(process, 0);
}

// The shell shows no error box of its own: a start of a missing file answers
// 2 at once (Wine: another error). A box would hold the start until someone dismissed it, so the
// start runs on a thread of its own and gets a time limit. (Wine shows such a
// box only on a display: tools/run-contract-wine runs this case there too.)
TEST(ShellContract, MissingFileAnswersNotFoundAtOnceWithoutAnErrorBox) {
    struct Start {
        std::atomic<bool> done{false};
        long result = -1;
        ProcessHandle process = 123;
    };
    // Shared ownership keeps the result alive for the detached thread, even if the test returns
    // first.
    auto start = std::make_shared<Start>();
    const std::wstring missing = contract::scratchFolder() + L"\talvoran-missing.exe";
    // Detached: a start held by a box must not hold the suite as well.
    std::thread([start, missing] {
        // Started with kSwShowNormal rather than kSwHide, so a box would be free to appear.
        start->result = shellExecute(L"open", missing, L"", L"", kSwShowNormal, &start->process);
        start->done = true;
    }).detach();
    // Polls every 20 ms for at most 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!start->done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(start->done) << "the start still waits after 20 s: the shell shows an error box";
    if (contract::runningOnWine())
        EXPECT_NE(start->result, kErrorSuccess) << "Wine answers a missing file with another error than Windows";
    else
        EXPECT_EQ(start->result, kErrorFileNotFound);
    // A failed start must also reset the preset handle to 0.
    EXPECT_EQ(start->process, 0);
}

TEST(ShellContract, EndedProcessIsSignalledAtOnce) {
    RegHandle key = 0;
    // The key is created first so that reg.exe's query finds it and exits 0.
    ASSERT_EQ(regCreateKey(kHkeyCurrentUser, kKey, kKeyAllAccess, &key), kErrorSuccess);
    regCloseKey(key);
    ProcessHandle process = 0;
    ASSERT_EQ(shellExecute(L"open", regExe(), L"query HKCU\\" + kKey, L"", kSwHide, &process), kErrorSuccess);
    ASSERT_NE(process, 0);
    EXPECT_EQ(msgWaitForProcess(process, kInfinite), kWaitObject0);
    // A zero timeout on an ended process still answers kWaitObject0, so the signal does not wear
    // off after the first wait.
    EXPECT_EQ(msgWaitForProcess(process, 0), kWaitObject0);
    // Starts at kStillActive so that only a real exit code of 0 passes.
    std::uint32_t code = kStillActive;
    EXPECT_TRUE(getExitCodeProcess(process, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(closeProcessHandle(process));
    regDeleteTree(kHkeyCurrentUser, kKey);
}

TEST(ShellContract, ShellFoldersFollowTheStandardLayout) {
    struct Case {
        int csidl;
        const wchar_t* tail;
    } cases[] = {
        {kCsidlDesktopDirectory, L"\\Desktop"},   {kCsidlPersonal, L"\\Documents"},
        {kCsidlAppData, L"\\AppData\\Roaming"},     {kCsidlLocalAppData, L"\\AppData\\Local"},
        {kCsidlStartMenu, L"\\Start Menu"},         {kCsidlPrograms, L"\\Start Menu\\Programs"},
        {kCsidlCommonStartMenu, L"\\Start Menu"},   {kCsidlCommonPrograms, L"\\Start Menu\\Programs"},
        {kCsidlCommonDesktopDirectory, L"\\Desktop"},
    };
    std::wstring profile;
    ASSERT_EQ(getFolderPath(kCsidlProfile, &profile), 0);
    for (const auto& c : cases) {
        std::wstring path;
        ASSERT_EQ(getFolderPath(c.csidl, &path), 0) << c.csidl;
        EXPECT_TRUE(endsWith(path, c.tail)) << c.csidl;
        // Each path must start with a drive, as in "C:\": characters 1 and 2 are ":\".
        EXPECT_EQ(path.substr(1, 2), L":\\") << c.csidl;
    }
    std::wstring local, roaming, downloads, low;
    getFolderPath(kCsidlLocalAppData, &local);
    getFolderPath(kCsidlAppData, &roaming);
    // Dropping "\Local" (6 characters) and "\Roaming" (8) must leave the same AppData path for
    // both.
    EXPECT_EQ(local.substr(0, local.size() - 6), roaming.substr(0, roaming.size() - 8)) << "one AppData folder";
    // rfind at position 0 is a prefix test: the local folder must lie inside the profile.
    EXPECT_EQ(local.rfind(profile + L"\\", 0), 0u);
    ASSERT_EQ(getKnownFolderPath(KnownFolder::Downloads, &downloads), 0);
    EXPECT_EQ(downloads, profile + L"\\Downloads");
    ASSERT_EQ(getKnownFolderPath(KnownFolder::LocalAppDataLow, &low), 0);
    // For example, "...\AppData\Local" must give "...\AppData\LocalLow".
    EXPECT_EQ(low, local + L"Low");
    std::wstring unknown;
    EXPECT_NE(getFolderPath(0x7F, &unknown), 0);
}

// Windows spells the common Startup folder "StartUp": shell folders compare without case.
bool endsWithNoCase(const std::wstring& s, const std::wstring& tail) {
    // Compares the tail character by character after towlower, so "StartUp" matches "Startup".
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](wchar_t a, wchar_t b) { return towlower(a) == towlower(b); });
}

TEST(ShellContract, ShellFoldersThatHoldTheUsersOwnItemsAreWhereTheLayoutPutsThem) {
    std::wstring profile, roaming, local, commonData, startMenu, commonStartMenu;
    ASSERT_EQ(getFolderPath(kCsidlProfile, &profile), 0);
    ASSERT_EQ(getFolderPath(kCsidlAppData, &roaming), 0);
    ASSERT_EQ(getFolderPath(kCsidlLocalAppData, &local), 0);
    ASSERT_EQ(getFolderPath(kCsidlCommonAppData, &commonData), 0);
    ASSERT_EQ(getFolderPath(kCsidlStartMenu, &startMenu), 0);
    ASSERT_EQ(getFolderPath(kCsidlCommonStartMenu, &commonStartMenu), 0);
    const struct {
        int csidl;
        std::wstring path;
    } cases[] = {
        {kCsidlStartup, startMenu + L"\\Programs\\Startup"},
        {kCsidlCommonStartup, commonStartMenu + L"\\Programs\\StartUp"},
        {kCsidlSendTo, roaming + L"\\Microsoft\\Windows\\SendTo"},
        {kCsidlRecent, roaming + L"\\Microsoft\\Windows\\Recent"},
        {kCsidlTemplates, roaming + L"\\Microsoft\\Windows\\Templates"},
        {kCsidlCommonTemplates, commonData + L"\\Microsoft\\Windows\\Templates"},
        {kCsidlFavorites, profile + L"\\Favorites"},
    };
    for (const auto& c : cases) {
        std::wstring path;
        ASSERT_EQ(getFolderPath(c.csidl, &path), 0) << c.csidl;
        // Equal lengths together with a case-blind tail match make the whole path equal, ignoring
        // case.
        EXPECT_TRUE(path.size() == c.path.size() && endsWithNoCase(path, c.path)) << c.csidl;
    }
    std::wstring links, programs;
    ASSERT_EQ(getKnownFolderPath(KnownFolder::Links, &links), 0);
    EXPECT_TRUE(endsWithNoCase(links, profile + L"\\Links"));
    const long found = getKnownFolderPath(KnownFolder::UserProgramFiles, &programs);
    // Under Wine a failure is printed and the checks are skipped. Everywhere else the lookup must
    // succeed, with a path ending in the local Programs folder.
    if (contract::runningOnWine() && found != 0) {
        std::cout << "Wine knows no FOLDERID_UserProgramFiles (HRESULT " << found << ")\n";
    } else {
        ASSERT_EQ(found, 0);
        EXPECT_TRUE(endsWithNoCase(programs, local + L"\\Programs"));
    }
}

namespace {

// A path counts as existing when its attributes can be read.
bool exists(const std::wstring& path) {
    std::uint32_t attrs = 0;
    return queryFileAttributes(path, &attrs) == kErrorSuccess;
}

}  // namespace

// Items the shell shows by their whole names: folders, and files whose
// extension no program claims.
TEST(ShellContract, RecycledItemLeavesItsPlaceForTheRecycleBin) {
    const std::wstring folder = contract::scratchFolder() + L"\\Recycled \u6B8B\u7559";
    const std::wstring file = contract::scratchFolder() + L"\\recycled.talvoranitem";
    contract::createFile(folder + L"\\sub\\settings.talvoranitem", "s");
    contract::createFile(file, "f");
    // Each item must vanish from its place and be found in the Recycle Bin. A second recycle of
    // the now-missing path must answer kErrorFileNotFound.
    for (const std::wstring& item : {folder, file}) {
        SCOPED_TRACE(std::string(item.begin(), item.end()));
        EXPECT_EQ(recyclePath(item), kErrorSuccess);
        EXPECT_FALSE(exists(item));
        EXPECT_TRUE(contract::recycleBinHolds(item)) << "restorable from the Recycle Bin";
        EXPECT_EQ(recyclePath(item), kErrorFileNotFound) << "a missing item is not done";
    }
}

// A running program's folder is not taken apart: neither the file in use nor
// anything beside it moves.
TEST(ShellContract, FolderHoldingAFileInUseStaysWhole) {
    CONTRACT_SKIP_ON_WINE("Wine's Recycle Bin moves a folder with one rename on the host, which a file held "
                          "open does not stop; Windows does not move a folder while a file in it is open");
    const std::wstring folder = contract::scratchFolder() + L"\\Busy";
    const std::wstring items[] = {L"\\app.talvoranitem", L"\\data.talvoranitem", L"\\sub\\settings.talvoranitem"};
    for (const auto& item : items) contract::createFile(folder + item, "x");
    {
        // The file stays open only inside this block, so it is closed again before the checks
        // below.
        contract::FileInUse held(folder + L"\\app.talvoranitem");
        EXPECT_NE(recyclePath(folder), kErrorSuccess);
    }
    // Every item must still be in place, including those beside the file that was in use.
    for (const auto& item : items) EXPECT_TRUE(exists(folder + item)) << std::string(item.begin(), item.end());
    // Nothing of the folder may have reached the Recycle Bin.
    EXPECT_FALSE(contract::recycleBinHolds(folder));
}

// What the Recycle Bin does not take is not destroyed instead: it stays where
// it is, whole, and the call fails. Under Wine this includes a folder holding
// a file in use, which the shell's old fallback emptied file by file.
TEST(ShellContract, WhatTheRecycleBinRefusesStaysWhereItIs) {
    const std::wstring base = contract::scratchFolder() + L"\\Refused";
    const std::wstring file = base + L"\\lone.talvoranitem";
    const std::wstring folder = base + L"\\Folder";
    const std::wstring busy = base + L"\\Busy";
    const std::vector<std::wstring> contents = {file, folder + L"\\a.talvoranitem", folder + L"\\sub\\b.talvoranitem",
                                                busy + L"\\a.talvoranitem", busy + L"\\in-use.talvoranitem",
                                                busy + L"\\z.talvoranitem"};
    for (const auto& item : contents) contract::createFile(item, "kept");
    {
        // Inside this block refusals are expected: the lone file and the folder answer
        // kErrorCancelled, and the folder with the held file answers any failure. off and held
        // both end with the block, before the checks.
        contract::RecycleBinRefuses off;
        EXPECT_EQ(recyclePath(file), kErrorCancelled);
        EXPECT_EQ(recyclePath(folder), kErrorCancelled);
        contract::FileInUse held(busy + L"\\in-use.talvoranitem");
        EXPECT_NE(recyclePath(busy), kErrorSuccess);
    }
    // Every file must still exist, including those beside the one that was in use.
    for (const auto& item : contents) EXPECT_TRUE(exists(item)) << std::string(item.begin(), item.end());
    // None of the three items may have reached the Recycle Bin.
    for (const auto& item : {file, folder, busy}) EXPECT_FALSE(contract::recycleBinHolds(item));
}
