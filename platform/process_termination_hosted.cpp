#include "platform/process_termination.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/proc_stat.h"
#include "platform/processes.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Streamed through rdbuf: a process that ends while its file is read makes the
// read fail (ESRCH), which this way ends the text instead of throwing.
std::string procFile(std::uint32_t pid, const char* name) {
    std::ifstream in(fs::path("/proc") / std::to_string(pid) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only programs of this machine are its processes: a host process that merely
// shares a name (or any process of another hosted machine) is never touched.
bool runsProgramOfThisMachine(std::uint32_t pid) {
    std::error_code ec;
    std::vector<fs::path> candidates{fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "exe", ec)};
    std::istringstream cmdline(procFile(pid, "cmdline"));
    for (std::string arg; candidates.size() < 3 && std::getline(cmdline, arg, '\0');) candidates.emplace_back(arg);
    for (const fs::path& candidate : candidates)
        if (candidate.is_absolute() && hosted::windowsPath(candidate.lexically_normal())) return true;
    return false;
}

// Gone, or ended and waiting for its parent to collect it.
bool hasEnded(std::uint32_t pid) {
    const auto stat = hosted::readProcStat(pid);
    return !stat || stat->ended();
}

}  // namespace

std::uint32_t endProcessesByImageName(const std::wstring& imageName) {
    std::vector<ProcessEntry> processes;
    if (imageName.empty() || !processSnapshot(&processes)) return ~0u;
    std::vector<std::uint32_t> ended;
    for (const ProcessEntry& p : processes) {
        if (p.processId == currentProcessId() || !hosted::equalsNoCase(p.exeFile, imageName)) continue;
        if (!runsProgramOfThisMachine(p.processId)) continue;
        if (::kill(static_cast<pid_t>(p.processId), SIGKILL) == 0) ended.push_back(p.processId);
    }
    // taskkill /F returns once the processes are ending; wait until they are.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (std::uint32_t pid : ended)
        while (!hasEnded(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ended.empty() ? kTaskkillNotFound : 0;
}

void exitProcess(std::uint32_t exitCode) { std::_Exit(static_cast<int>(exitCode)); }

}  // namespace platform
