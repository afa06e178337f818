#include "platform/processes.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/child_processes.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/proc_stat.h"
#include "platform/hosted/utf.h"
#include "platform/types.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool onMachine(const std::string& hostFile, const std::string& drivesPrefix) {
    return !hostFile.empty() && hostFile[0] == '/' &&
           fs::path(hostFile).lexically_normal().string().rfind(drivesPrefix, 0) == 0;
}

struct Image {
    std::string name;         // the image file name Windows would show
    std::string machineFile;  // the host file of a program or script on the machine, else ""
};

// A process's image file and command line, read once, so that everything
// decided about the process is decided on what it was at one moment (a forked
// copy may start its command between two reads).
struct ProcText {
    std::string exe;      // the executable's host path, "" when it cannot be read
    std::string cmdline;  // the arguments, each ended by a NUL
};

ProcText readProcText(const fs::path& proc) {
    std::error_code ec;
    ProcText text{fs::read_symlink(proc / "exe", ec).string(), readFile(proc / "cmdline")};
    // A process in the midst of starting a program has the program's image
    // but not yet its command line and environment: a Windows process is seen
    // only once it has both. Read again until it does (or has ended).
    for (int again = 0; again < 1000 && !text.exe.empty() && text.cmdline.empty(); ++again) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        text = {fs::read_symlink(proc / "exe", ec).string(), readFile(proc / "cmdline")};
    }
    return text;
}

// A program or script that lies on the hosted machine is the process's image
// ("app.exe", even when an interpreter runs it); any other host process is
// named by its executable, else by its argv[0], else by the kernel's short name.
Image processImage(const fs::path& proc, const ProcText& text, const std::string& drivesPrefix) {
    std::string exe = text.exe;
    const std::string deleted = " (deleted)";
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    std::vector<std::string> args;
    std::istringstream cmdline(text.cmdline);
    for (std::string arg; args.size() < 2 && std::getline(cmdline, arg, '\0');) args.push_back(arg);
    if (onMachine(exe, drivesPrefix)) return {baseName(exe), exe};
    for (const auto& arg : args)
        if (onMachine(arg, drivesPrefix)) return {baseName(arg), arg};
    if (!exe.empty()) return {baseName(exe), {}};
    if (!args.empty() && !args[0].empty()) return {baseName(args[0]), {}};
    std::string comm = readFile(proc / "comm");
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    return {comm, {}};
}

std::string machineDrivesPrefix() {
    std::string prefix = (hosted::machineRoot() / "drives").lexically_normal().string();
    if (prefix.back() != '/') prefix += '/';
    return prefix;
}

std::wstring withBackslashesTrimmed(std::wstring path) {
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

using hosted::ProcStat;

// A script stands in for a program on the hosted machine, and its shell forks
// a copy of itself for each command it starts: until the copy runs that
// command it has the script's image, command line and process group. Windows
// has no such copies (a program's threads are not processes of their own), so
// a copy is part of its parent while that parent lives, not another instance
// of the program.
bool forkOfParent(const ProcText& text, const ProcStat& stat) {
    if (stat.parent <= 1 || text.exe.empty() || text.cmdline.empty()) return false;
    const auto parentStat = hosted::readProcStat(stat.parent);
    if (!parentStat || parentStat->endedOrEnding() || parentStat->group != stat.group) return false;
    const ProcText parent = readProcText(fs::path("/proc") / std::to_string(stat.parent));
    return parent.exe == text.exe && parent.cmdline == text.cmdline;
}

// The parent id Windows would report. Windows keeps the id of the process
// that started a process; the host gives an orphan to another parent. Each
// program the hosted shell starts leads its own process group, which its
// descendants keep: a process whose host parent is outside its group was
// orphaned, and one whose parent is ending is about to be; either is
// reported as a child of the group's leader, so that its descent from the
// program never depends on a snapshot having caught its parent alive.
std::uint32_t windowsParentOf(std::uint32_t pid, const ProcStat& stat) {
    if (stat.group == 0 || stat.group == pid || stat.group == stat.parent) return stat.parent;
    auto parentStat = hosted::readProcStat(stat.parent);
    if (parentStat && !parentStat->endedOrEnding() && parentStat->group == stat.group) return stat.parent;
    return stat.group;
}

// The host's boot time in clock ticks since 1970.
unsigned long long bootTicks() {
    std::istringstream stat(readFile("/proc/stat"));
    for (std::string line; std::getline(stat, line);)
        if (line.rfind("btime ", 0) == 0) return std::stoull(line.substr(6)) * ::sysconf(_SC_CLK_TCK);
    return 0;
}

// A process that has ended or is ending, or that has ended and waits for its
// parent to collect it, is gone for Windows.
bool processGone(pid_t pid) {
    const auto stat = hosted::readProcStat(static_cast<std::uint32_t>(pid));
    return !stat || stat->endedOrEnding();
}


// Whether the process's environment, as it was started, holds entry.
bool environmentHolds(const fs::path& proc, const std::string& entry) {
    std::istringstream environment(readFile(proc / "environ"));
    for (std::string line; std::getline(environment, line, '\0');)
        if (line == entry) return true;
    return false;
}

// Everything decided about one host process, read once, so that it is
// decided on what the process was at one moment (a forked copy may start its
// command between two reads).
struct HostProcess {
    ProcStat stat;
    Image image;
    bool forkedCopy = false;   // a copy of a script of the machine, part of its parent
    bool startedHere = false;  // carries the mark of this machine's hosted shell
};

// The host's processes as the hosted machine sees them. The machine's
// processes are this process (the program, or a test, on its machine); those
// whose program or script lies on the machine; those the machine's hosted
// shell started, and their descendants, which inherit the shell's mark in
// their environment and keep it once orphaned; and those that a process of
// the machine other than this one started. Any other process of the host,
// also one this process starts without the hosted shell, is none of the
// machine's: nothing found on the machine depends on what else the computer
// runs.
class MachineView {
public:
    MachineView()
        : drivesPrefix_(machineDrivesPrefix()), mark_(hosted::startedOnMachineEntry()),
          self_(static_cast<std::uint32_t>(::getpid())) {}

    // Null when the process is gone or ending, or ended while it was read.
    const HostProcess* read(std::uint32_t pid) {
        auto [it, added] = read_.try_emplace(pid);
        if (!added) return it->second ? &*it->second : nullptr;
        const auto stat = hosted::readProcStat(pid);
        if (!stat || stat->endedOrEnding()) return nullptr;
        const fs::path proc = fs::path("/proc") / std::to_string(pid);
        const ProcText text = readProcText(proc);
        HostProcess process{*stat, processImage(proc, text, drivesPrefix_)};
        // Ended while its image was read: what was read may be the kernel's
        // short name only.
        if (process.image.name.empty() || processGone(static_cast<pid_t>(pid))) return nullptr;
        if (!process.image.machineFile.empty())
            process.forkedCopy = forkOfParent(text, *stat);
        else
            process.startedHere = environmentHolds(proc, mark_);
        it->second = std::move(process);
        return &*it->second;
    }

    bool ofMachine(std::uint32_t pid) {
        if (pid == self_) return true;
        // A process asked about while it is being decided (ids reused while
        // the host was read) counts as none of the machine's.
        auto [it, added] = ofMachine_.try_emplace(pid, false);
        if (!added) return it->second;
        bool machines = false;
        if (const HostProcess* process = read(pid)) {
            const std::uint32_t parent = process->stat.parent;
            machines = !process->image.machineFile.empty() || process->startedHere ||
                       (parent > 1 && parent != self_ && ofMachine(parent));
        }
        it->second = machines;
        return machines;
    }

    const std::string& drivesPrefix() const { return drivesPrefix_; }
    std::uint32_t self() const { return self_; }

private:
    std::string drivesPrefix_;
    std::string mark_;
    std::uint32_t self_;
    std::map<std::uint32_t, std::optional<HostProcess>> read_;
    std::map<std::uint32_t, bool> ofMachine_;
};

}  // namespace

bool processSnapshot(std::vector<ProcessEntry>* processes) {
    MachineView machine;
    processes->clear();
    // A Windows snapshot is taken at one instant. /proc is listed at one
    // instant and read afterwards, so a process may end between the two after
    // starting another: /proc is listed again until a listing shows no new
    // process, and a process is never missing while its starter is. Each
    // process is read as it is listed.
    std::vector<std::uint32_t> listed;
    std::set<std::uint32_t> seen;
    constexpr int kMaxListings = 8;
    for (int listing = 0; listing < kMaxListings; ++listing) {
        std::error_code ec;
        fs::directory_iterator it("/proc", ec);
        if (ec) {
            if (listing == 0) return false;
            break;
        }
        bool added = false;
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            const std::string pid = it->path().filename().string();
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
            const auto id = static_cast<std::uint32_t>(std::stoul(pid));
            if (!seen.insert(id).second) continue;
            added = true;
            listed.push_back(id);
            machine.read(id);
        }
        if (!added) break;
    }
    for (const std::uint32_t id : listed) {
        const HostProcess* process = machine.read(id);
        if (!process || process->forkedCopy || !machine.ofMachine(id)) continue;
        processes->push_back({id, windowsParentOf(id, process->stat), hosted::widen(process->image.name)});
    }
    return true;
}

long processCreationTime(std::uint32_t processId, std::uint64_t* creationTime) {
    constexpr long kErrorInvalidParameter = 87;
    constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;  // 1970-01-01 in 100 ns since 1601
    const auto stat = hosted::readProcStat(processId);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!stat || ticksPerSecond <= 0) return kErrorInvalidParameter;
    // A living host process that is none of the machine's does not run there.
    // One that has ended can no longer tell whose it was; it keeps its time
    // until it is collected, as a Windows process does while a handle is
    // open: whoever saw it in a snapshot may still ask.
    if (!stat->endedOrEnding() && !MachineView().ofMachine(processId)) {
        const auto again = hosted::readProcStat(processId);
        if (again && !again->endedOrEnding()) return kErrorInvalidParameter;
    }
    const unsigned long long ticks = bootTicks() + stat->startTicks;
    *creationTime = kUnixEpochAsFileTime + ticks * (10000000ull / static_cast<unsigned long long>(ticksPerSecond));
    return 0;
}

long processImagePath(std::uint32_t processId, std::wstring* path) {
    MachineView machine;
    const HostProcess* process = machine.read(processId);
    if (!process || !machine.ofMachine(processId)) return kErrorInvalidParameter;
    // A process of the machine whose program lies elsewhere on the host
    // stands for one of Windows' own that this user cannot query.
    if (process->image.machineFile.empty()) return kErrorAccessDenied;
    const auto windowsPath = hosted::windowsPath(fs::path(process->image.machineFile).lexically_normal());
    if (!windowsPath) return kErrorAccessDenied;
    if (processGone(static_cast<pid_t>(processId))) return kErrorInvalidParameter;
    *path = *windowsPath;
    return 0;
}

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::wstring moduleFileName(std::uint32_t bufferUnits) {
    // A wrapper script that starts one of our programs on the machine names
    // itself in TALVORAN_MODULE for the process it becomes (same process id).
    std::error_code ec;
    fs::path file = fs::read_symlink("/proc/self/exe", ec);
    const char* module = std::getenv("TALVORAN_MODULE");
    const char* modulePid = std::getenv("TALVORAN_MODULE_PID");
    if (module && modulePid && std::to_string(::getpid()) == modulePid) file = module;
    std::optional<std::wstring> path;
    if (!file.empty() && onMachine(file.string(), machineDrivesPrefix())) path = hosted::windowsPath(file);
    if (!path || path->size() + 1 > bufferUnits) return {};
    return *path;
}

int endProcessesInFolder(const std::wstring& folder, const std::wstring& imageName, std::uint32_t timeoutMs) {
    std::error_code ec;
    fs::directory_iterator it("/proc", ec);
    if (ec) return 0;
    MachineView machine;
    const std::wstring wanted = withBackslashesTrimmed(folder) + L"\\" + imageName;
    // Every match is found before any is ended: a forked copy of a program's
    // shell is told by its living parent. The copy ends with the program but is
    // not another instance of it.
    std::vector<std::pair<pid_t, bool>> matches;  // id, forked copy
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string pid = it->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto id = static_cast<std::uint32_t>(std::stoul(pid));
        if (id == machine.self()) continue;
        const HostProcess* process = machine.read(id);
        if (!process || process->image.machineFile.empty() ||
            !hosted::equalsNoCase(hosted::widen(process->image.name), imageName))
            continue;
        auto path = hosted::windowsPath(fs::path(process->image.machineFile).lexically_normal());
        if (!path || !hosted::equalsNoCase(*path, wanted)) continue;
        matches.emplace_back(static_cast<pid_t>(id), process->forkedCopy);
    }
    std::vector<pid_t> ended;
    for (const auto& [id, copy] : matches)
        if (::kill(id, SIGKILL) == 0 && !copy) ended.push_back(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (pid_t id : ended)
        while (!processGone(id) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return static_cast<int>(ended.size());
}

}  // namespace platform
