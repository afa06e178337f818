// Ending processes: other programs by their image name, and this process itself.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What taskkill answers when no process of the name was running.
inline constexpr std::uint32_t kTaskkillNotFound = 128;

// Runs "<system folder>\taskkill.exe /IM <imageName> /F" (CreateProcessW
// without a window) and waits until it has ended: every process whose image
// file name is imageName (compared without case) is ended at once. Answers
// taskkill's exit code: 0 when processes were ended, kTaskkillNotFound when
// none was running, ~0u when taskkill could not be started.
std::uint32_t endProcessesByImageName(const std::wstring& imageName);

// ExitProcess(exitCode): this process ends at once; no destructor, no
// handler registered with atexit runs, every thread of the process ends with it.
[[noreturn]] void exitProcess(std::uint32_t exitCode);

}  // namespace platform
