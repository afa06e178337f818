// The processes running on the machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One row of a process snapshot (PROCESSENTRY32W).
struct ProcessEntry {
    std::uint32_t processId = 0;
    std::uint32_t parentProcessId = 0;
    std::wstring exeFile;  // the image file name, such as "notepad.exe"
};

// CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0) walked with Process32FirstW and
// Process32NextW: every process at this moment, in snapshot order. False when no
// snapshot can be taken.
bool processSnapshot(std::vector<ProcessEntry>* processes);

// OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId) and
// GetProcessTimes: when the process was created, in 100 ns units since 1601
// (a FILETIME). Answers 0, or the Win32 error (87 when no such process runs).
// A process id may be reused once its process ended: the creation time tells
// the two apart.
long processCreationTime(std::uint32_t processId, std::uint64_t* creationTime);

// OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId) and
// QueryFullProcessImageNameW(process, 0, ...): the full path of the process's
// program. Answers 0, or the Win32 error (87 when no such process runs; a
// process this user may not query answers 5). On the hosted machine, a process
// whose program does not lie on the machine has no Windows path: 5.
long processImagePath(std::uint32_t processId, std::wstring* path);

// GetCurrentProcessId().
std::uint32_t currentProcessId();

// GetModuleFileNameW(nullptr, buffer, bufferUnits): the full path of this
// process's program; empty when it cannot be read or does not fit. On the
// hosted machine, a program of ours installed there as a wrapper script is
// named by that script's Windows path.
std::wstring moduleFileName(std::uint32_t bufferUnits);

// Ends by force every other process named imageName whose image lies directly
// in folder (names compared without case): for each such snapshot entry
// OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE |
// SYNCHRONIZE), QueryFullProcessImageNameW, TerminateProcess(process, 1);
// then waits for them (WaitForSingleObject) for at most timeoutMs in all.
// Answers how many were ended. A process of that name elsewhere is left alone.
int endProcessesInFolder(const std::wstring& folder, const std::wstring& imageName, std::uint32_t timeoutMs);

}  // namespace platform
