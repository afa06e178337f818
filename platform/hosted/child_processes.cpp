/*
 * Starts host programs for the hosted shell and keeps them in a process-wide table under g_mutex,
 * keyed by handle numbers counting up from 0x4000. startChild reserves an exit-code file name,
 * builds the child's environment, spawns the program in a process group of its own and waits until
 * /proc shows its command line, then registers it. The wait, exit-code, process-id and close calls
 * each look the handle up under the lock. reap collects the status with a non-blocking waitpid,
 * and a code found in the exit-code file overrides it.
 */
#include "platform/hosted/child_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/hosted/machine.h"
#include "platform/hosted/proc_stat.h"

extern char** environ;

namespace platform::hosted {
namespace {

namespace fs = std::filesystem;

// These are the Windows values STILL_ACTIVE, WAIT_TIMEOUT, WAIT_FAILED and INFINITE; the last two
// share 0xFFFFFFFF.
constexpr std::uint32_t kStillActive = 259;
constexpr std::uint32_t kWaitTimeout = 258;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFFu;
constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

struct Child {
    pid_t pid = -1;
    int pidfd = -1;
    bool ended = false;
    std::uint32_t exitCode = kStillActive;
    fs::path exitCodeFile;
};

std::mutex g_mutex;
std::map<std::int64_t, Child> g_children;
// Handles only count up, so a handle is never reused, and 0 stays free to mean failure.
std::int64_t g_nextHandle = 0x4000;

// Reaps the child when it has ended; the caller holds g_mutex.
void reap(Child& child) {
    if (child.ended) return;
    int status = 0;
    // With WNOHANG this returns at once; 0 (still running) or -1 leaves the child marked as
    // running.
    if (::waitpid(child.pid, &status, WNOHANG) != child.pid) return;
    child.ended = true;
    // A program killed by a signal ends as taskkill leaves one: code 1.
    child.exitCode = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status)) : 1;
    std::ifstream in(child.exitCodeFile);
    unsigned long long wide = 0;
    // A missing or unreadable file keeps the status code; a value read is cut to 32 bits.
    if (in >> wide) child.exitCode = static_cast<std::uint32_t>(wide);
    in.close();
    std::error_code ec;
    // The file goes once read; a failure to remove it is ignored.
    fs::remove(child.exitCodeFile, ec);
}

std::vector<std::string> childEnvironment(bool elevated, const fs::path& exitCodeFile, const std::string& parameters) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        // Inherited TALVORAN_ entries are dropped so that the child gets only its own. An
        // inherited TALVORAN_ELEVATED is kept when this start is not elevated.
        if (entry.rfind("TALVORAN_MACHINE=", 0) == 0 || entry.rfind("TALVORAN_EXIT_CODE=", 0) == 0 ||
            entry.rfind("TALVORAN_PARAMETERS=", 0) == 0 || entry.rfind("TALVORAN_STARTED_ON=", 0) == 0 ||
            (elevated && entry.rfind("TALVORAN_ELEVATED=", 0) == 0))
            continue;
        env.push_back(std::move(entry));
    }
    env.push_back("TALVORAN_MACHINE=" + machineRoot().string());
    env.push_back("TALVORAN_EXIT_CODE=" + exitCodeFile.string());
    if (elevated) env.push_back("TALVORAN_ELEVATED=1");
    env.push_back("TALVORAN_PARAMETERS=" + parameters);
    env.push_back(startedOnMachineEntry());
    return env;
}

}  // namespace

std::string startedOnMachineEntry() {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(machineRoot(), ec);
    // When resolving fails, the lexically normal form of the root is used instead.
    if (ec) root = machineRoot().lexically_normal();
    return "TALVORAN_STARTED_ON=" + root.string();
}

void waitUntilStarted(int pid) {
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream cmdline(proc / "cmdline", std::ios::binary);
        // It returns when cmdline cannot be opened or is no longer empty.
        if (!cmdline || cmdline.peek() != std::char_traits<char>::eof()) return;
        const auto stat = readProcStat(static_cast<std::uint32_t>(pid));
        // A process that has ended, or whose stat cannot be read, is also no reason to wait
        // longer.
        if (!stat || stat->ended()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::int64_t startChild(const fs::path& program, const std::vector<std::string>& args, const fs::path& directory,
                        bool elevated, long* error, const std::string& parameters) {
    std::error_code ec;
    fs::path runDir = machineRoot() / "run";
    fs::create_directories(runDir, ec);
    // mkstemp only reserves a unique name. The file is closed and removed again below, so only the
    // child's exit writes it.
    std::string templ = (runDir / "exit-XXXXXX").string();
    int fd = ::mkstemp(templ.data());
    if (fd < 0) {
        *error = 8;  // ERROR_NOT_ENOUGH_MEMORY: the machine cannot take another process
        return 0;
    }
    ::close(fd);
    fs::path exitCodeFile = templ;
    fs::remove(exitCodeFile, ec);

    std::vector<std::string> argStrings;
    argStrings.push_back(program.string());
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into argStrings and envStrings, which must live until posix_spawn
    // returns.
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = childEnvironment(elevated, exitCodeFile, parameters);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without a directory the child starts in this process's current folder.
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // Each started program leads a process group of its own, which its
    // descendants keep: the process snapshot tells by it whose orphans they
    // are once the host has given them to another parent.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid its process group id.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = rc == ENOENT ? 2 : rc == ENOEXEC ? 193 : 5;  // not found, bad executable format, denied
        return 0;
    }
    // CreateProcess returns once the new process has its image and command
    // line: a snapshot taken at once must know it as the program.
    waitUntilStarted(pid);
    Child child;
    child.pid = pid;
    // pidfd_open may answer -1, and then waitChild polls instead.
    child.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    child.exitCodeFile = exitCodeFile;
    // The lock is taken only after waitUntilStarted, so its wait of up to ten seconds blocks no
    // other call.
    std::lock_guard lock(g_mutex);
    std::int64_t handle = g_nextHandle++;
    g_children.emplace(handle, std::move(child));
    *error = 0;
    return handle;
}

std::uint32_t waitChild(std::int64_t handle, std::uint32_t timeoutMs) {
    int pidfd = -1;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_children.find(handle);
        if (it == g_children.end()) return kWaitFailed;
        reap(it->second);
        // A child already ended answers 0 without waiting.
        if (it->second.ended) return 0;
        // The pidfd is copied out so the lock is not held while poll blocks.
        pidfd = it->second.pidfd;
    }
    if (pidfd >= 0) {
        struct pollfd p {pidfd, POLLIN, 0};
        // kInfinite becomes -1, poll's endless wait.
        int timeout = timeoutMs == kInfinite ? -1 : static_cast<int>(timeoutMs);
        int rc;
        do rc = ::poll(&p, 1, timeout);
        while (rc < 0 && errno == EINTR && timeout < 0);
        if (rc < 0 && errno != EINTR) return kWaitFailed;
    } else {
        // Without a pidfd: look again every few milliseconds.
        std::uint32_t waited = 0;
        while (timeoutMs == kInfinite || waited < timeoutMs) {
            {
                std::lock_guard lock(g_mutex);
                auto it = g_children.find(handle);
                if (it == g_children.end()) return kWaitFailed;
                reap(it->second);
                if (it->second.ended) return 0;
            }
            ::usleep(5000);
            // This counts in 5 ms steps: a 12 ms timeout checks at 0, 5 and 10 and sleeps three
            // times.
            waited += 5;
        }
    }
    std::lock_guard lock(g_mutex);
    auto it = g_children.find(handle);
    if (it == g_children.end()) return kWaitFailed;
    reap(it->second);
    // The final reap decides, because a readable pidfd or an expired poll alone does not record
    // the exit.
    return it->second.ended ? 0 : kWaitTimeout;
}

bool childExitCode(std::int64_t handle, std::uint32_t* code) {
    std::lock_guard lock(g_mutex);
    auto it = g_children.find(handle);
    if (it == g_children.end()) return false;
    reap(it->second);
    *code = it->second.exitCode;
    return true;
}

std::uint32_t childProcessId(std::int64_t handle) {
    std::lock_guard lock(g_mutex);
    auto it = g_children.find(handle);
    return it == g_children.end() ? 0 : static_cast<std::uint32_t>(it->second.pid);
}

bool closeChild(std::int64_t handle) {
    std::lock_guard lock(g_mutex);
    auto it = g_children.find(handle);
    if (it == g_children.end()) return false;
    // A process keeps running when its handle is closed; only the pidfd goes.
    // Its exit status is collected by whoever waits next, or stays a zombie
    // until this process ends, as an unwaited child does.
    if (it->second.pidfd >= 0) ::close(it->second.pidfd);
    // The entry is erased without reaping, so its exit code can no longer be asked for.
    g_children.erase(it);
    return true;
}

}  // namespace platform::hosted
