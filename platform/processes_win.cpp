/*
 * Answers process questions straight from Win32: a Toolhelp snapshot lists processes, OpenProcess
 * with limited query rights gives creation time and image path, and failures come back as
 * GetLastError codes. endProcessesInFolder filters the snapshot by short name, confirms each full
 * image path, terminates the matches and waits for them under one shared deadline.
 */
#include "platform/processes.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

namespace platform {

bool processSnapshot(std::vector<ProcessEntry>* processes) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    processes->clear();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // Process32NextW reuses the same entry, so each row is copied out before the next call; a
    // FALSE from either call ends the list.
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
    // The FILETIME's two 32-bit halves joined into one count; on failure *creationTime is left as
    // it was.
    if (ok) *creationTime = (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return error;
}

long processImagePath(std::uint32_t processId, std::wstring* path) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return static_cast<long>(::GetLastError());
    // A path longer than MAX_PATH is asked again with room for the longest
    // path Windows has.
    long error = ERROR_INSUFFICIENT_BUFFER;
    // Only ERROR_INSUFFICIENT_BUFFER leads to the 32768-unit try; any other error ends the loop
    // and is answered.
    for (DWORD capacity : {DWORD{MAX_PATH}, DWORD{32768}}) {
        std::vector<wchar_t> buffer(capacity);
        DWORD units = capacity;
        if (::QueryFullProcessImageNameW(process, 0, buffer.data(), &units)) {
            *path = std::wstring(buffer.data(), units);
            error = 0;
            break;
        }
        error = static_cast<long>(::GetLastError());
        if (error != ERROR_INSUFFICIENT_BUFFER) break;
    }
    ::CloseHandle(process);
    return error;
}

std::uint32_t currentProcessId() { return ::GetCurrentProcessId(); }

std::wstring moduleFileName(std::uint32_t bufferUnits) {
    if (bufferUnits == 0) return {};
    std::vector<wchar_t> buffer(bufferUnits);
    DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), bufferUnits);
    // A path that filled the buffer was cut short.
    if (n == 0 || n >= bufferUnits) return {};
    return std::wstring(buffer.data(), n);
}

int endProcessesInFolder(const std::wstring& folder, const std::wstring& imageName, std::uint32_t timeoutMs) {
    std::wstring wanted = folder;
    for (auto& c : wanted)
        if (c == L'/') c = L'\\';
    while (wanted.size() > 3 && wanted.back() == L'\\') wanted.pop_back();
    wanted += L'\\' + imageName;
    auto sameName = [](const std::wstring& a, const std::wstring& b) {
        // Ordinal comparison without case; the -1 lengths read each string up to its NUL.
        return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
    };
    std::vector<ProcessEntry> processes;
    if (!processSnapshot(&processes)) return 0;
    std::vector<HANDLE> ended;
    for (const auto& p : processes) {
        // The snapshot's short name filters first, so only likely matches are opened; this process
        // is never ended.
        if (p.processId == ::GetCurrentProcessId() || !sameName(p.exeFile, imageName)) continue;
        HANDLE process =
            ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, p.processId);
        if (!process) continue;
        wchar_t image[1024];
        DWORD units = sizeof image / sizeof image[0];
        // A path over 1024 units fails the query and leaves that process running; the handle is
        // kept only when termination succeeded, for the wait below.
        if (::QueryFullProcessImageNameW(process, 0, image, &units) && sameName(std::wstring(image, units), wanted) &&
            ::TerminateProcess(process, 1)) {
            ended.push_back(process);
            continue;
        }
        ::CloseHandle(process);
    }
    // Each wait gets only the time left; once the deadline has passed, the rest are checked with 0
    // and just closed.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (HANDLE process : ended) {
        const ULONGLONG now = ::GetTickCount64();
        ::WaitForSingleObject(process, now < deadline ? static_cast<DWORD>(deadline - now) : 0);
        ::CloseHandle(process);
    }
    // Counts processes whose termination succeeded, whether or not each had ended by the deadline.
    return static_cast<int>(ended.size());
}

}  // namespace platform
