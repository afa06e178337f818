#include "platform/process_handles.h"

#include "platform/hosted/child_processes.h"

namespace platform {

std::uint32_t msgWaitForProcess(ProcessHandle process, std::uint32_t timeoutMs) {
    return hosted::waitChild(process, timeoutMs);
}

// The hosted machine has no Windows message queue: Qt's own event loop
// carries everything the window needs.
void dispatchPendingMessages() {}

bool getExitCodeProcess(ProcessHandle process, std::uint32_t* exitCode) {
    return exitCode && hosted::childExitCode(process, exitCode);
}

std::uint32_t processIdOf(ProcessHandle process) { return hosted::childProcessId(process); }

bool closeProcessHandle(ProcessHandle process) { return hosted::closeChild(process); }

}  // namespace platform
