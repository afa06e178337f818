#include "platform/environment.h"

#include <windows.h>
#include <shlobj.h>

namespace platform {

std::optional<std::wstring> expandEnvironmentStrings(const std::wstring& src) {
    DWORD needed = ExpandEnvironmentStringsW(src.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring out(needed, L'\0');
    DWORD written = ExpandEnvironmentStringsW(src.c_str(), out.data(), needed);
    if (written == 0 || written > needed) return std::nullopt;
    out.resize(written - 1);
    return out;
}

std::wstring systemDirectory() {
    wchar_t path[MAX_PATH] = {};
    UINT units = GetSystemDirectoryW(path, MAX_PATH);
    return units == 0 || units >= MAX_PATH ? std::wstring() : std::wstring(path, units);
}

std::wstring windowsDirectory() {
    wchar_t path[MAX_PATH] = {};
    UINT units = GetWindowsDirectoryW(path, MAX_PATH);
    return units == 0 || units >= MAX_PATH ? std::wstring() : std::wstring(path, units);
}

std::wstring commonAppDataFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

}  // namespace platform
