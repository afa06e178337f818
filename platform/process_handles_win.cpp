/*
 * Windows side of the process-handle layer: a ProcessHandle carries a HANDLE's bits, toHandle
 * converts it back for each call, and each function is one direct Win32 call.
 */
#include "platform/process_handles.h"

#include <windows.h>

namespace platform {
namespace {

HANDLE toHandle(ProcessHandle process) { return reinterpret_cast<HANDLE>(process); }

}  // namespace

std::uint32_t msgWaitForProcess(ProcessHandle process, std::uint32_t timeoutMs) {
    HANDLE handle = toHandle(process);
    return MsgWaitForMultipleObjects(1, &handle, FALSE, timeoutMs, QS_ALLINPUT);
}

void dispatchPendingMessages() {
    MSG msg;
    // The loop runs until the queue is empty, so messages posted while dispatching are handled
    // too.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool getExitCodeProcess(ProcessHandle process, std::uint32_t* exitCode) {
    DWORD code = 0;
    if (!exitCode || !GetExitCodeProcess(toHandle(process), &code)) return false;
    *exitCode = code;
    return true;
}

std::uint32_t processIdOf(ProcessHandle process) { return GetProcessId(toHandle(process)); }

bool closeProcessHandle(ProcessHandle process) { return CloseHandle(toHandle(process)) != 0; }

}  // namespace platform
