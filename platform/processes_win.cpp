#include "platform/processes.h"

#include <windows.h>
#include <tlhelp32.h>

namespace platform {

bool processSnapshot(std::vector<ProcessEntry>* processes) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    processes->clear();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
        processes->push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
    ::CloseHandle(snapshot);
    return true;
}

long processCreationTime(std::uint32_t processId, std::uint64_t* creationTime) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return static_cast<long>(::GetLastError());
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool ok = ::GetProcessTimes(process, &created, &exited, &kernel, &user);
    const long error = ok ? 0 : static_cast<long>(::GetLastError());
    ::CloseHandle(process);
    if (ok) *creationTime = (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return error;
}

std::uint32_t currentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace platform
