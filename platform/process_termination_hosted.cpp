#include "platform/process_termination.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/proc_stat.h"
#include "platform/processes.h"

namespace platform {
namespace {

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
        // Only programs that lie on the machine: a process of the machine
        // that runs a host program of the same name is left alone.
        std::wstring path;
        if (processImagePath(p.processId, &path) != 0) continue;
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
