#include "platform/environment.h"

#include <windows.h>
#include <shlobj.h>

namespace platform {
namespace {

// Calls a GetXxxDirectoryW-style function: it answers the length without NUL
// when the text fit, else the size needed including the NUL, and 0 on failure.
template <typename Call>
std::wstring directoryFrom(Call call) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        UINT n = call(buffer.data(), static_cast<UINT>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.assign(n, L'\0');
    }
    return {};
}

}  // namespace

std::optional<std::wstring> expandEnvironmentStrings(const std::wstring& src) {
    // The first call asks for the size (units including the NUL); the
    // environment may grow between the calls, so ask again while it does.
    DWORD needed = ExpandEnvironmentStringsW(src.c_str(), nullptr, 0);
    for (int attempt = 0; attempt < 4 && needed != 0; ++attempt) {
        std::wstring buffer(needed, L'\0');
        DWORD n = ExpandEnvironmentStringsW(src.c_str(), buffer.data(), needed);
        if (n == 0) break;
        if (n <= needed) {
            buffer.resize(n - 1);
            return buffer;
        }
        needed = n;
    }
    return std::nullopt;
}

std::wstring systemDirectory() {
    return directoryFrom([](wchar_t* buffer, UINT units) { return GetSystemDirectoryW(buffer, units); });
}

std::wstring windowsDirectory() {
    return directoryFrom([](wchar_t* buffer, UINT units) { return GetWindowsDirectoryW(buffer, units); });
}

std::wstring commonAppDataFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

}  // namespace platform
