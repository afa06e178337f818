#include "engine/uninstall_run.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "engine/ascii_case.h"
#include "engine/text_conversion.h"
#include "engine/uninstall_command.h"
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

}  // namespace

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
    platform::closeProcessHandle(process);

    if (asciiLower(uninstallCommandFor(sw)).find("msiexec") != std::string::npos) return resultOfMsiexec(exitCode);
    // Other uninstallers' exit codes mean nothing agreed: ending is success.
    return ended ? UninstallSuccess : UninstallFailure;
}
