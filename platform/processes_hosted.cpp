#include "platform/processes.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/hosted/case_fold.h"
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
    return {fs::read_symlink(proc / "exe", ec).string(), readFile(proc / "cmdline")};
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
    if (!parentStat || parentStat->group != stat.group) return false;
    const ProcText parent = readProcText(fs::path("/proc") / std::to_string(stat.parent));
    return parent.exe == text.exe && parent.cmdline == text.cmdline;
}

// The parent id Windows would report. Windows keeps the id of the process
// that started a process; the host gives an orphan to another parent. Each
// program the hosted shell starts leads its own process group, which its
// descendants keep: a process whose host parent is outside its group was
// orphaned and is reported as a child of the group's leader.
std::uint32_t windowsParentOf(std::uint32_t pid, const ProcStat& stat) {
    if (stat.group == 0 || stat.group == pid || stat.group == stat.parent) return stat.parent;
    auto parentStat = hosted::readProcStat(stat.parent);
    if (parentStat && parentStat->group == stat.group) return stat.parent;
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

}  // namespace

bool processSnapshot(std::vector<ProcessEntry>* processes) {
    const std::string drivesPrefix = machineDrivesPrefix();
    processes->clear();
    // A Windows snapshot is taken at one instant. /proc is listed at one
    // instant and read afterwards, so a process may end between the two after
    // starting another: /proc is listed again until a listing shows no new
    // process, and a process is never missing while its starter is.
    std::set<std::string> seen;
    constexpr int kMaxListings = 8;
    for (int listing = 0; listing < kMaxListings; ++listing) {
        std::error_code ec;
        fs::directory_iterator it("/proc", ec);
        if (ec) return listing > 0;
        bool added = false;
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            const std::string pid = it->path().filename().string();
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
            if (!seen.insert(pid).second) continue;
            added = true;
            const auto id = static_cast<std::uint32_t>(std::stoul(pid));
            const auto stat = hosted::readProcStat(id);
            // Ended while we looked, or ended and not yet collected: Windows lists neither.
            if (!stat || stat->endedOrEnding()) continue;
            const ProcText text = readProcText(it->path());
            const Image image = processImage(it->path(), text, drivesPrefix);
            if (!image.machineFile.empty() && forkOfParent(text, *stat)) continue;
            // Ended while its image was read: what was read may be the
            // kernel's short name only.
            if (image.name.empty() || processGone(static_cast<pid_t>(id))) continue;
            processes->push_back({id, windowsParentOf(id, *stat), hosted::widen(image.name)});
        }
        if (!added) break;
    }
    return true;
}

long processCreationTime(std::uint32_t processId, std::uint64_t* creationTime) {
    constexpr long kErrorInvalidParameter = 87;
    constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;  // 1970-01-01 in 100 ns since 1601
    const auto stat = hosted::readProcStat(processId);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!stat || ticksPerSecond <= 0) return kErrorInvalidParameter;
    const unsigned long long ticks = bootTicks() + stat->startTicks;
    *creationTime = kUnixEpochAsFileTime + ticks * (10000000ull / static_cast<unsigned long long>(ticksPerSecond));
    return 0;
}

long processImagePath(std::uint32_t processId, std::wstring* path) {
    const auto stat = hosted::readProcStat(processId);
    if (!stat || stat->endedOrEnding()) return kErrorInvalidParameter;
    const fs::path proc = fs::path("/proc") / std::to_string(processId);
    const Image image = processImage(proc, readProcText(proc), machineDrivesPrefix());
    // A host process that is no program on the machine stands for one of
    // Windows' own that this user cannot query.
    if (image.machineFile.empty()) return kErrorAccessDenied;
    const auto windowsPath = hosted::windowsPath(fs::path(image.machineFile).lexically_normal());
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
    const std::string drives = machineDrivesPrefix();
    const std::wstring wanted = withBackslashesTrimmed(folder) + L"\\" + imageName;
    const pid_t self = ::getpid();
    // Every match is found before any is ended: a forked copy of a program's
    // shell is told by its living parent. The copy ends with the program but is
    // not another instance of it.
    std::vector<std::pair<pid_t, bool>> matches;  // id, forked copy
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string pid = it->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t id = static_cast<pid_t>(std::stol(pid));
        if (id == self) continue;
        const auto stat = hosted::readProcStat(static_cast<std::uint32_t>(id));
        if (!stat || stat->endedOrEnding()) continue;
        const ProcText text = readProcText(it->path());
        const Image image = processImage(it->path(), text, drives);
        if (image.machineFile.empty() || !hosted::equalsNoCase(hosted::widen(image.name), imageName)) continue;
        auto path = hosted::windowsPath(fs::path(image.machineFile).lexically_normal());
        if (!path || !hosted::equalsNoCase(*path, wanted)) continue;
        matches.emplace_back(id, forkOfParent(text, *stat));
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
