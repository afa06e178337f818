// What the Windows-built test programs need to know of Wine, which stands in
// for Windows in CI.
#pragma once

#include <windows.h>

#include <cstdio>

namespace wine {

// True when Wine stands in for Windows (its ntdll exports wine_get_version).
inline bool running() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Wine's mount manager starts with the first program of a new Wine server,
// while that program already runs: until it has started, no drive is listed
// and volume queries fail. Waits for it to list the system drive (at most a
// minute, and only under Wine) and says so when it had to wait.
inline void waitForDrives() {
    if (!running()) return;
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    wchar_t letter = length ? windows[0] : L'C';
    if (letter >= L'a' && letter <= L'z') letter = static_cast<wchar_t>(letter - L'a' + L'A');
    if (letter < L'A' || letter > L'Z') return;
    const DWORD bit = 1u << (letter - L'A');
    if (GetLogicalDrives() & bit) return;
    const ULONGLONG started = GetTickCount64();
    while (!(GetLogicalDrives() & bit) && GetTickCount64() - started < 60000) Sleep(50);
    const ULONGLONG waited = GetTickCount64() - started;
    if (GetLogicalDrives() & bit)
        std::printf("Waited %llu ms for Wine's mount manager\n", waited);
    else
        std::printf("Wine's mount manager lists no drive %lc: after %llu ms\n", letter, waited);
    std::fflush(stdout);
}

}  // namespace wine
