#include "engine/uninstall_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <set>

#include "engine/ascii_case.h"
#include "engine/text_conversion.h"
#include "engine/uninstall_command.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/types.h"

namespace {

constexpr std::uint32_t kSliceMs = 100;

int resultOfMsiexec(std::uint32_t exitCode) {
    switch (exitCode) {
    case 0:     // done
    case 3010:  // done, a restart is needed
    case 1641:  // done, a restart was started
        return UninstallSuccess;
    case 1602:  // the user cancelled
        return UninstallCancelled;
    default:
        return UninstallFailure;
    }
}

// Waits, processing events, until the processes the uninstaller left running
// have ended.
void waitForHandOver(std::uint32_t processId) {
    if (processId == 0) return;
    while (!runningDescendants(processId).empty()) {
        QEventLoop slice;
        QTimer::singleShot(kSliceMs, &slice, &QEventLoop::quit);
        slice.exec();
    }
}

}  // namespace

std::vector<std::uint32_t> runningDescendants(std::uint32_t processId) {
    std::vector<platform::ProcessEntry> processes;
    if (!platform::processSnapshot(&processes)) return {};
    const std::uint32_t self = platform::currentProcessId();
    std::set<std::uint32_t> tree{processId};
    std::vector<std::uint32_t> found;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& p : processes) {
            if (p.processId == processId || p.processId == self || tree.count(p.processId) ||
                !tree.count(p.parentProcessId))
                continue;
            tree.insert(p.processId);
            found.push_back(p.processId);
            grew = true;
        }
    }
    return found;
}

bool waitProcessPumping(platform::ProcessHandle process, int timeLimitMs) {
    int elapsed = 0;
    while (true) {
        std::uint32_t r = platform::msgWaitForProcess(process, kSliceMs);
        if (r == platform::kWaitObject0) return true;
        if (r == platform::kWaitInput) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        if (r != platform::kWaitTimeout) return false;
        elapsed += static_cast<int>(kSliceMs);
        if (timeLimitMs >= 0 && elapsed >= timeLimitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

int runUninstallCommand(const SoftwareInfo& sw) {
    if (sw.uninstallString.empty()) return UninstallFailure;
    const std::wstring command = quoteCommandExe(utf8ToWide(uninstallCommandFor(sw)));
    std::wstring exe, args;
    if (!splitCommandLine(command, exe, args)) return UninstallFailure;
    const wchar_t* verb = needsElevation(sw, exe) ? L"runas" : L"open";
    size_t sep = exe.find_last_of(L"\\/");
    std::wstring workDir = sep == std::wstring::npos ? std::wstring() : exe.substr(0, sep);

    platform::ProcessHandle process = 0;
    long error = platform::shellExecute(verb, exe, args, workDir, platform::kSwShowNormal, &process);
    if (error != platform::kErrorSuccess)
        return error == platform::kErrorCancelled ? UninstallCancelled : UninstallFailure;
    // The shell handed the command to a program that was already running.
    if (!process) return UninstallSuccess;

    const bool ended = waitProcessPumping(process, -1);
    std::uint32_t exitCode = 0;
    if (!platform::getExitCodeProcess(process, &exitCode)) exitCode = 0;
    // The handle stays open while the hand-over is waited for, so that the
    // ended uninstaller's id is not given to another process meanwhile.
    if (ended) waitForHandOver(platform::processIdOf(process));
    platform::closeProcessHandle(process);

    if (asciiLower(uninstallCommandFor(sw)).find("msiexec") != std::string::npos) return resultOfMsiexec(exitCode);
    // Other uninstallers' exit codes mean nothing agreed: ending is success.
    return ended ? UninstallSuccess : UninstallFailure;
}
