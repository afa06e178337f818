#include "engine/uninstall_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "engine/ascii_case.h"
#include "engine/descendant_tracker.h"
#include "engine/path_text.h"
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

bool creationTimeOf(std::uint32_t processId, std::uint64_t* created) {
    return platform::processCreationTime(processId, created) == platform::kErrorSuccess;
}

// One slice of waiting in which every Qt event is processed as it comes.
void pumpFor(int ms) {
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QEventLoop slice;
    QTimer::singleShot(ms, &slice, &QEventLoop::quit);
    slice.exec();
}

}  // namespace

void waitForDescendantsPumping(std::uint32_t rootId, std::uint64_t rootCreated) {
    if (rootId == 0) return;
    DescendantTracker tracker(rootId, rootCreated);
    std::vector<platform::ProcessEntry> snapshot;
    while (true) {
        if (!platform::processSnapshot(&snapshot)) return;
        tracker.update(snapshot, creationTimeOf);
        if (!tracker.descendantsRunning()) return;
        pumpFor(static_cast<int>(kSliceMs));
    }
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
    const std::wstring workDir = parentFolder(exe);

    platform::ProcessHandle process = 0;
    long error = platform::shellExecute(verb, exe, args, workDir, platform::kSwShowNormal, &process);
    if (error != platform::kErrorSuccess)
        return error == platform::kErrorCancelled ? UninstallCancelled : UninstallFailure;
    // The shell handed the command to a program that was already running.
    if (!process) return UninstallSuccess;

    // Known while the process is there to ask: which process it is, and since when.
    const std::uint32_t processId = platform::processIdOf(process);
    std::uint64_t created = 0;
    if (processId && !creationTimeOf(processId, &created)) created = 0;
    const bool ended = waitProcessPumping(process, -1);
    // Many uninstallers hand over to a copy of themselves and exit at once:
    // the uninstall is done when everything it started has ended too.
    if (ended) waitForDescendantsPumping(processId, created);
    std::uint32_t exitCode = 0;
    if (!platform::getExitCodeProcess(process, &exitCode)) exitCode = 0;
    platform::closeProcessHandle(process);

    if (asciiLower(uninstallCommandFor(sw)).find("msiexec") != std::string::npos) return resultOfMsiexec(exitCode);
    // Other uninstallers' exit codes mean nothing agreed: ending is success.
    return ended ? UninstallSuccess : UninstallFailure;
}
