#include "platform/shell.h"

#include <windows.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace platform {

long shellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                  const std::wstring& directory, int show, ProcessHandle* process) {
    if (process) *process = 0;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Every caller reports a failure itself: the shell's own error box would
    // block the caller until dismissed, and say it a second time.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = nullptr;
    info.lpVerb = verb.empty() ? nullptr : verb.c_str();
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    info.nShow = show;
    if (!ShellExecuteExW(&info)) {
        DWORD error = GetLastError();
        return error ? static_cast<long>(error) : ERROR_GEN_FAILURE;
    }
    if (!info.hProcess) return ERROR_SUCCESS;
    if (process)
        *process = reinterpret_cast<ProcessHandle>(info.hProcess);
    else
        CloseHandle(info.hProcess);
    return ERROR_SUCCESS;
}

long getFolderPath(int csidl, std::wstring* path) {
    wchar_t buffer[MAX_PATH] = {};
    HRESULT hr = SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (hr == S_OK && path) *path = buffer;
    return static_cast<long>(hr);
}

long getKnownFolderPath(KnownFolder folder, std::wstring* path) {
    const GUID* id = nullptr;
    switch (folder) {
    case KnownFolder::Downloads: id = &FOLDERID_Downloads; break;
    case KnownFolder::LocalAppDataLow: id = &FOLDERID_LocalAppDataLow; break;
    case KnownFolder::PublicDownloads: id = &FOLDERID_PublicDownloads; break;
    case KnownFolder::Links: id = &FOLDERID_Links; break;
    case KnownFolder::UserProgramFiles: id = &FOLDERID_UserProgramFiles; break;
    }
    if (!id) return static_cast<long>(E_INVALIDARG);
    PWSTR found = nullptr;
    HRESULT hr = SHGetKnownFolderPath(*id, 0, nullptr, &found);
    if (hr == S_OK && path) *path = found;
    CoTaskMemFree(found);
    return static_cast<long>(hr);
}

int shellDeletePath(const std::wstring& path, std::uint16_t flags) {
    // The shell takes a list of paths, each NUL-terminated, ended by a second NUL.
    std::vector<wchar_t> from(path.begin(), path.end());
    from.push_back(L'\0');
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = from.data();
    op.pTo = nullptr;
    op.fFlags = flags;
    op.lpszProgressTitle = nullptr;
    return SHFileOperationW(&op);
}

}  // namespace platform
