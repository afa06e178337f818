// The hosted machine's drives, folder listings and processes: what machine.ini
// and the drive folders make of them.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "platform/directory.h"
#include "platform/hosted/child_processes.h"
#include "platform/hosted/file_entry.h"
#include "platform/hosted/utf.h"
#include "platform/process_handles.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/types.h"
#include "platform/volumes.h"
#include "tests/support/fixture_machine.h"

using namespace platform;
namespace fs = std::filesystem;

extern char** environ;

namespace {

// Whether condition() holds, waited for within a limit that holds on a
// loaded machine too.
template <typename Condition>
bool soon(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

// Starts program with args as the leader of a process group of its own, so
// that one kill ends it with whatever it started.
pid_t spawnGroupLeader(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> strings{program.string()};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, strings[0].c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return 0;
    hosted::waitUntilStarted(pid);
    return pid;
}

}  // namespace

TEST(HostedVolumes, DrivesComeFromMachineIni) {
    FixtureMachine m;
    m.setting("drives", "D", "removable,readonly")
        .setting("drives", "e", "fixed, delay=250")
        .setting("drives", "F", "cdrom,notready")
        .setting("drives", "N", "remote")
        .setting("drives", "R", "ramdisk")
        .setting("drives", "bad", "fixed");
    EXPECT_EQ(getLogicalDrives(), (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 13) | (1u << 17));
    const std::map<std::wstring, std::uint32_t> types = {
        {L"C:\\", kDriveFixed}, {L"c:", kDriveFixed},         {L"D:/", kDriveRemovable}, {L"E:\\", kDriveFixed},
        {L"F:\\", kDriveCdrom}, {L"N:\\", kDriveRemote},      {L"R:\\", kDriveRamdisk},  {L"G:\\", kDriveNoRootDir},
        {L"C:\\Windows\\", kDriveNoRootDir}, {L"", kDriveNoRootDir}};
    for (const auto& [root, type] : types) EXPECT_EQ(getDriveType(root), type) << std::string(root.begin(), root.end());

    std::uint32_t flags = 0;
    EXPECT_EQ(getVolumeFileSystemFlags(L"D:\\", &flags), kErrorSuccess);
    EXPECT_NE(flags & kFileReadOnlyVolume, 0u);
    EXPECT_EQ(getVolumeFileSystemFlags(L"F:\\", &flags), kErrorNotReady);
    EXPECT_EQ(getVolumeFileSystemFlags(L"C:", &flags), kErrorInvalidName);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(getVolumeFileSystemFlags(L"e:/", &flags), kErrorSuccess);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(flags & kFileReadOnlyVolume, 0u);
}

TEST(HostedDirectory, ListsSizesAndLinksInNameOrderWithoutFollowingThem) {
    FixtureMachine m;
    m.file("C:\\App\\b.txt", "12345").file("C:\\App\\A.exe", "xy").folder("C:\\App\\sub").folder("C:\\Target");
    fs::create_directory_symlink(m.host("C:\\Target"), m.host("C:\\App\\junction"));
    fs::create_directory_symlink("/usr", m.host("C:\\App\\outside"));
    fs::create_symlink(m.host("C:\\App\\b.txt"), m.host("C:\\App\\link.txt"));

    DirectoryListing listing(L"c:\\app");
    std::vector<std::wstring> names;
    std::map<std::wstring, FindData> byName;
    for (FindData e; listing.next(&e);) {
        names.push_back(e.fileName);
        byName[e.fileName] = e;
    }
    EXPECT_EQ(listing.error(), kErrorNoMoreFiles);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A.exe", L"b.txt", L"junction", L"link.txt", L"outside", L"sub"}));
    EXPECT_EQ(byName[L"b.txt"].fileSize, 5u);
    EXPECT_EQ(byName[L"A.exe"].attributes & kFileAttributeDirectory, 0u);
    EXPECT_EQ(byName[L"sub"].attributes, kFileAttributeDirectory);
    EXPECT_EQ(byName[L"junction"].attributes, kFileAttributeDirectory | kFileAttributeReparsePoint);
    EXPECT_EQ(byName[L"outside"].attributes & kFileAttributeReparsePoint, kFileAttributeReparsePoint);
    EXPECT_EQ(byName[L"link.txt"].attributes & (kFileAttributeReparsePoint | kFileAttributeDirectory),
              kFileAttributeReparsePoint);
    EXPECT_EQ(byName[L"link.txt"].fileSize, 0u);

    // Named explicitly, a link is followed while it stays on the machine, never out of it.
    DirectoryListing inside(L"C:\\App\\junction");
    EXPECT_EQ(inside.error(), kErrorSuccess);
    DirectoryListing outside(L"C:\\App\\outside");
    FindData e;
    EXPECT_FALSE(outside.next(&e));
    EXPECT_EQ(outside.error(), kErrorPathNotFound);
    DirectoryListing file(L"C:\\App\\b.txt");
    EXPECT_EQ(file.error(), kErrorDirectory);
    DirectoryListing network(L"\\\\server\\share");
    EXPECT_EQ(network.error(), kErrorPathNotFound);
}

// Each thread keeps the drives folder open; a drives folder removed and made
// again with the same files (a machine restored from a copy) is the one that
// counts from then on.
TEST(HostedDirectory, FilesAreFoundAfterTheDrivesFolderWasMadeAgain) {
    FixtureMachine m;
    m.file("C:\\App\\a.txt", "1");
    const fs::path file = m.host("C:\\App\\a.txt");
    const auto before = hosted::resolvedOnMachine(file);
    ASSERT_TRUE(before);
    EXPECT_EQ(DirectoryListing(L"C:\\App").error(), kErrorSuccess);

    const fs::path drives = m.root() / "drives", old = m.root() / "drives.old";
    fs::rename(drives, old);
    fs::copy(old, drives, fs::copy_options::recursive);
    fs::remove_all(old);

    EXPECT_EQ(hosted::resolvedOnMachine(file), before);
    DirectoryListing listing(L"C:\\App");
    FindData entry;
    ASSERT_TRUE(listing.next(&entry)) << listing.error();
    EXPECT_EQ(entry.fileName, L"a.txt");
    EXPECT_FALSE(hosted::resolvedOnMachine(m.host("C:\\App\\missing.txt")));

    // Removed for good: nothing is found, and nothing breaks.
    fs::remove_all(drives);
    EXPECT_FALSE(hosted::resolvedOnMachine(file));
}

TEST(HostedProcesses, ProgramsOnTheMachineGoByTheirOwnFileName) {
    FixtureMachine m;
    m.file("C:\\Tools\\Waiter.exe", "#!/bin/sh\nsleep 30\n");
    // A copied binary keeps its name as its image name; a script on the
    // machine is listed by the script's name, not its interpreter's.
    fs::copy_file("/bin/sleep", m.host("C:\\Tools\\Sleeper.exe"));
    fs::permissions(m.host("C:\\Tools\\Waiter.exe"), fs::perms::owner_all);
    std::vector<pid_t> children;
    for (const char* tool : {"C:\\Tools\\Waiter.exe", "C:\\Tools\\Sleeper.exe"}) {
        std::string path = m.host(tool).string();
        char arg[] = "30";
        char* argv[] = {path.data(), arg, nullptr};
        pid_t pid = 0;
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group, so that one kill ends the script's sleep too
        ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, environ), 0);
        posix_spawnattr_destroy(&attr);
        hosted::waitUntilStarted(pid);
        children.push_back(pid);
    }
    std::vector<ProcessEntry> processes;
    std::map<std::uint32_t, std::wstring> names;
    ASSERT_TRUE(processSnapshot(&processes));
    for (const auto& p : processes) names[p.processId] = p.exeFile;
    EXPECT_EQ(names[static_cast<std::uint32_t>(children[1])], L"Sleeper.exe");
    EXPECT_EQ(names[static_cast<std::uint32_t>(children[0])], L"Waiter.exe");
    for (const auto& p : processes) {
        if (p.processId == static_cast<std::uint32_t>(children[1])) {
            EXPECT_EQ(p.parentProcessId, currentProcessId());
        }
    }
    for (pid_t pid : children) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

TEST(HostedProcesses, ForkedCopiesOfAScriptAreNoInstancesOfIt) {
    FixtureMachine m;
    // The subshell is a forked copy of the script for as long as it runs.
    m.program("C:\\Tools\\Looper.exe", "( while :; do sleep 1; done ) &\nwait\n");
    ProcessHandle handle = 0;
    ASSERT_EQ(shellExecute(L"open", L"C:\\Tools\\Looper.exe", L"", L"", kSwHide, &handle), kErrorSuccess);
    const auto script = static_cast<pid_t>(processIdOf(handle));
    // Whatever fails below, the script and its copy end with the case: the
    // script leads a process group of its own.
    std::shared_ptr<void> endGroup(nullptr, [script](void*) { ::kill(-script, SIGKILL); });
    auto read = [](pid_t pid, const char* name) {  // empty once the process is gone
        std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    auto running = [&](pid_t pid) {  // neither gone nor a zombie
        const std::string stat = read(pid, "stat");
        const size_t close = stat.rfind(')');
        return close != std::string::npos && stat.compare(close + 1, 3, " Z ") != 0;
    };
    auto parentOf = [&](pid_t pid) {
        const std::string stat = read(pid, "stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        return parent;
    };
    const std::string cmdline = read(script, "cmdline");
    ASSERT_NE(cmdline, "") << "a started program has its command line at once";
    pid_t copy = 0;
    auto copyFound = [&] {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const auto pid = static_cast<pid_t>(std::stol(name));
            if (running(pid) && parentOf(pid) == script && read(pid, "cmdline") == cmdline) copy = pid;
        }
        return copy != 0;
    };
    ASSERT_TRUE(soon(copyFound));

    std::vector<ProcessEntry> processes;
    ASSERT_TRUE(processSnapshot(&processes));
    std::vector<std::uint32_t> listed;
    for (const auto& p : processes)
        if (p.exeFile == L"Looper.exe") listed.push_back(p.processId);
    EXPECT_EQ(listed, std::vector<std::uint32_t>{static_cast<std::uint32_t>(script)});
    EXPECT_EQ(endProcessesInFolder(L"C:\\Tools", L"Looper.exe", 5000), 1);
    EXPECT_EQ(msgWaitForProcess(handle, 30000), kWaitObject0);
    closeProcessHandle(handle);
    EXPECT_TRUE(soon([&] { return !running(copy); })) << "the copy ends with the script";
}

// The snapshot lists the machine's processes and none of the host's others:
// a host program named like an entry's program (Python, a folder beginning
// with "Work") marks nothing running unless the machine started it.
TEST(HostedProcesses, OnlyProcessesStartedOnTheMachineAreListed) {
    FixtureMachine m;
    const fs::path host = m.root().parent_path() / "host-programs";
    fs::create_directories(host);
    for (const char* name : {"python3", "Workbench"}) fs::copy_file("/bin/sleep", host / name);
    // Two programs of the machine that start a host program and write down its
    // id: one ends at once, leaving it orphaned; the other waits for it.
    const std::string start = "\"$1\" 600 >/dev/null 2>&1 &\necho $! > \"$2\"\n";
    m.program("C:\\Tools\\Leaver.exe", start).program("C:\\Tools\\Waiter.exe", start + "wait\n");
    const fs::path leaverChildFile = host / "leaver-child", waiterChildFile = host / "waiter-child";

    std::vector<pid_t> spawned;
    ProcessHandle leaver = 0;
    std::shared_ptr<void> endAll(nullptr, [&](void*) {
        if (leaver) ::kill(-static_cast<pid_t>(processIdOf(leaver)), SIGKILL);  // with its orphan
        for (pid_t pid : spawned) ::kill(-pid, SIGKILL);
        for (pid_t pid : spawned) ::waitpid(pid, nullptr, 0);
        if (leaver) {
            msgWaitForProcess(leaver, 30000);
            closeProcessHandle(leaver);
        }
    });
    // Started by this process itself, not through the machine's shell (with
    // the machine named in their environment all the same): the host's.
    const pid_t hostPython = spawnGroupLeader(host / "python3", {"600"});
    const pid_t hostWork = spawnGroupLeader(host / "Workbench", {"600"});
    // A program on the machine started directly, and what it starts.
    const pid_t waiter = spawnGroupLeader(m.host("C:\\Tools\\Waiter.exe"), {(host / "Workbench").string(), waiterChildFile.string()});
    for (pid_t pid : {hostPython, hostWork, waiter}) {
        ASSERT_GT(pid, 0);
        spawned.push_back(pid);
    }
    // A program the machine's shell starts, and what it leaves behind.
    ASSERT_EQ(shellExecute(L"open", L"C:\\Tools\\Leaver.exe",
                           L"\"" + hosted::widen((host / "python3").string()) + L"\" \"" +
                               hosted::widen(leaverChildFile.string()) + L"\"",
                           L"", kSwHide, &leaver),
              kErrorSuccess);
    const auto leaverId = processIdOf(leaver);
    EXPECT_EQ(msgWaitForProcess(leaver, 30000), kWaitObject0);
    // The id, once the started program runs as itself (not yet as a copy of its starter's shell).
    auto startedChild = [](const fs::path& idFile, const fs::path& program) {
        pid_t pid = 0;
        soon([&] {
            std::ifstream in(idFile);
            std::error_code ec;
            return in >> pid && fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == program;
        });
        return static_cast<std::uint32_t>(pid);
    };
    const std::uint32_t orphan = startedChild(leaverChildFile, host / "python3");
    const std::uint32_t waiterChild = startedChild(waiterChildFile, host / "Workbench");

    std::vector<ProcessEntry> processes;
    ASSERT_TRUE(processSnapshot(&processes));
    std::map<std::uint32_t, ProcessEntry> listed;
    for (const auto& p : processes) listed[p.processId] = p;
    std::set<std::uint32_t> ids;
    for (const auto& [id, p] : listed) ids.insert(id);
    const auto waiterId = static_cast<std::uint32_t>(waiter);
    EXPECT_EQ(ids, (std::set<std::uint32_t>{currentProcessId(), waiterId, waiterChild, orphan}));
    EXPECT_EQ(listed[orphan].exeFile, L"python3");
    EXPECT_EQ(listed[orphan].parentProcessId, leaverId) << "the program that started it, though it has ended";
    EXPECT_EQ(listed[waiterId].exeFile, L"Waiter.exe");
    EXPECT_EQ(listed[waiterChild].exeFile, L"Workbench");
    EXPECT_EQ(listed[waiterChild].parentProcessId, waiterId);

    // The host's own processes do not run on the machine at all.
    std::wstring path;
    std::uint64_t created = 0;
    EXPECT_EQ(processImagePath(static_cast<std::uint32_t>(hostPython), &path), kErrorInvalidParameter);
    EXPECT_EQ(processCreationTime(static_cast<std::uint32_t>(hostWork), &created), kErrorInvalidParameter);
    EXPECT_EQ(processImagePath(orphan, &path), kErrorAccessDenied) << "the machine's, its program not on the machine";
    EXPECT_EQ(processCreationTime(orphan, &created), kErrorSuccess);
}
