#include "platform/processes.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"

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

// The image file name Windows would show: a program or script that lies on
// the hosted machine by its own file name ("app.exe", even when an interpreter
// runs it), any other host process by its executable's name, else by its
// argv[0], else by the kernel's short name.
std::string imageName(const fs::path& proc, const std::string& drivesPrefix) {
    std::error_code ec;
    std::string exe = fs::read_symlink(proc / "exe", ec).string();
    const std::string deleted = " (deleted)";
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    std::vector<std::string> args;
    std::istringstream cmdline(readFile(proc / "cmdline"));
    for (std::string arg; args.size() < 2 && std::getline(cmdline, arg, '\0');) args.push_back(arg);
    if (onMachine(exe, drivesPrefix)) return baseName(exe);
    for (const auto& arg : args)
        if (onMachine(arg, drivesPrefix)) return baseName(arg);
    if (!exe.empty()) return baseName(exe);
    if (!args.empty() && !args[0].empty()) return baseName(args[0]);
    std::string comm = readFile(proc / "comm");
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    return comm;
}

// The parent and process group ids from /proc/<pid>/stat.
struct Lineage {
    unsigned long parent = 0;
    unsigned long group = 0;
};

Lineage lineageOf(const fs::path& proc) {
    // "pid (comm) state ppid pgrp ..."; comm may hold spaces and parentheses.
    std::string stat = readFile(proc / "stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    Lineage lineage;
    rest >> state >> lineage.parent >> lineage.group;
    return lineage;
}

// Windows keeps the id of a process's parent after that parent ended; Linux
// hands the orphan to init or a subreaper at once. A program the hosted shell
// started leads its own process group, which its children join: a member of
// a group whose host parent lies outside that group was orphaned, and names
// the group's leader.
std::uint32_t parentOf(unsigned long pid, const fs::path& proc) {
    const Lineage own = lineageOf(proc);
    if (own.group != 0 && own.group != pid && own.parent != own.group &&
        lineageOf(fs::path("/proc") / std::to_string(own.parent)).group != own.group)
        return static_cast<std::uint32_t>(own.group);
    return static_cast<std::uint32_t>(own.parent);
}

}  // namespace

bool processSnapshot(std::vector<ProcessEntry>* processes) {
    std::error_code ec;
    fs::directory_iterator it("/proc", ec);
    if (ec) return false;
    std::string drivesPrefix = (hosted::machineRoot() / "drives").lexically_normal().string();
    if (drivesPrefix.back() != '/') drivesPrefix += '/';
    processes->clear();
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string pid = it->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string name = imageName(it->path(), drivesPrefix);
        if (name.empty()) continue;  // ended while we looked
        processes->push_back({static_cast<std::uint32_t>(std::stoul(pid)), parentOf(std::stoul(pid), it->path()),
                              hosted::widen(name)});
    }
    return true;
}

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace platform
