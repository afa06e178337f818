// Handles of processes this program started: waiting for them while the
// window's messages keep flowing, their exit codes, closing them.
#pragma once

#include <cstdint>

namespace platform {

// A process handle (HANDLE), held as a 64-bit value; 0 is no process.
using ProcessHandle = std::int64_t;

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;     // INFINITE
inline constexpr std::uint32_t kWaitObject0 = 0;            // WAIT_OBJECT_0: the process ended
inline constexpr std::uint32_t kWaitInput = 1;              // WAIT_OBJECT_0 + 1: input is waiting
inline constexpr std::uint32_t kWaitTimeout = 258;          // WAIT_TIMEOUT
inline constexpr std::uint32_t kWaitFailed = 0xFFFFFFFFu;   // WAIT_FAILED
inline constexpr std::uint32_t kStillActive = 259;          // STILL_ACTIVE exit code
inline constexpr std::uint32_t kQsAllInput = 0x1CFF;        // QS_ALLINPUT

// MsgWaitForMultipleObjects(1, &process, FALSE, timeoutMs, QS_ALLINPUT):
// kWaitObject0, kWaitInput, kWaitTimeout or kWaitFailed. The hosted machine
// has no Windows message queue, so it never answers kWaitInput.
std::uint32_t msgWaitForProcess(ProcessHandle process, std::uint32_t timeoutMs);

// PeekMessageW(PM_REMOVE) / TranslateMessage / DispatchMessageW for every
// message waiting in this thread's queue.
void dispatchPendingMessages();

// GetExitCodeProcess(process, &code): false when the handle is not valid;
// kStillActive while the process runs.
bool getExitCodeProcess(ProcessHandle process, std::uint32_t* exitCode);

// GetProcessId(process): the process's id, also after it ended; 0 for a
// handle that is not valid.
std::uint32_t processIdOf(ProcessHandle process);

// CloseHandle(process).
bool closeProcessHandle(ProcessHandle process);

}  // namespace platform
