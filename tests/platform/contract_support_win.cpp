/*
 * Writes bytes to a file in a fixed folder under the user's temp path, made if absent and
 * overwritten if present, and detects Wine by whether ntdll exports wine_get_version.
 */
#include "tests/platform/contract_support.h"

#include <windows.h>

#include <cstdio>

std::wstring contractTempFile(const std::string& name, const std::string& bytes) {
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD units = GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW's answer ends in a backslash, so the folder name follows it directly.
    std::wstring folder = std::wstring(temp, units) + L"talvoran-contract";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring path = folder + L"\\" + std::wstring(name.begin(), name.end());
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

bool runningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
