/*
 * Ends by force every process of the given image name through the system folder's taskkill.exe,
 * run without a window and waited for; answers its exit code, or ~0u when it cannot start or
 * report one.
 */
#include "platform/process_termination.h"

#include <windows.h>

#include <vector>

namespace platform {

std::uint32_t endProcessesByImageName(const std::wstring& imageName) {
    wchar_t buffer[MAX_PATH] = {};
    UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    // A failed or cut-short GetSystemDirectoryW (0, or MAX_PATH and beyond) falls back to the
    // usual system folder.
    std::wstring taskkill = length == 0 || length >= MAX_PATH ? std::wstring(L"C:\\Windows\\System32") : buffer;
    if (taskkill.back() != L'\\') taskkill += L'\\';
    taskkill += L"taskkill.exe";
    std::wstring commandLine = L"\"" + taskkill + L"\" /IM \"" + imageName + L"\" /F";
    // CreateProcessW may write into its command line, so it gets a NUL-terminated copy of its own.
    std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(taskkill.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
        return ~0u;
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = ~0u;
    if (!GetExitCodeProcess(info.hProcess, &code)) code = ~0u;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
}

void exitProcess(std::uint32_t exitCode) { ExitProcess(exitCode); }

}  // namespace platform
