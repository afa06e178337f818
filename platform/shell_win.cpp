#include "platform/shell.h"

#include <windows.h>
#include <knownfolders.h>
#include <sherrors.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

namespace platform {
namespace {

// 0 when something is at path; else why not (2 or 3 when nothing is).
long absence(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    return error ? static_cast<long>(error) : ERROR_FILE_NOT_FOUND;
}

// A failing HRESULT of the shell as the Win32 error it stands for, where there is one.
long errorOf(HRESULT hr) {
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return HRESULT_CODE(hr);
    switch (hr) {
    case COPYENGINE_E_USER_CANCELLED: return ERROR_CANCELLED;
    case COPYENGINE_E_SHARING_VIOLATION_SRC: return ERROR_SHARING_VIOLATION;
    case COPYENGINE_E_ACCESS_DENIED_SRC: return ERROR_ACCESS_DENIED;
    default: return static_cast<long>(hr);
    }
}

bool runningOnWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Lets the shell delete only what goes to the Recycle Bin. When the bin cannot
// take an item (too large for it, or switched off for the drive), the shell
// would destroy it instead, silently under FOF_NOCONFIRMATION: the deletion
// then comes without TSF_DELETE_RECYCLE_IF_POSSIBLE, and refusing it aborts it.
class RecycleOnlySink final : public IFileOperationProgressSink {
public:
    bool refused = false;

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
        if (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) return S_OK;
        refused = true;
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    }

    // Lives on the caller's stack and outlives the operation that holds it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IFileOperationProgressSink) {
            *object = static_cast<IFileOperationProgressSink*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT, IShellItem*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }
};

bool notImplemented(HRESULT hr) {
    return hr == E_NOTIMPL || hr == REGDB_E_CLASSNOTREG || hr == CLASS_E_CLASSNOTAVAILABLE;
}

// *unavailable tells that the system has no working IFileOperation (Wine's
// answers E_NOTIMPL to every call), before anything was done.
long recycleWithFileOperation(const std::wstring& path, bool* unavailable) {
    IFileOperation* operation = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&operation));
    if (FAILED(hr)) {
        *unavailable = notImplemented(hr);
        return errorOf(hr);
    }
    IShellItem* item = nullptr;
    RecycleOnlySink sink;
    DWORD cookie = 0;
    bool advised = false;
    hr = operation->SetOperationFlags(FOFX_RECYCLEONDELETE | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI |
                                      FOFX_EARLYFAILURE);
    if (SUCCEEDED(hr)) hr = operation->Advise(&sink, &cookie);
    if (SUCCEEDED(hr)) {
        advised = true;
        hr = SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&item));
    }
    if (SUCCEEDED(hr)) hr = operation->DeleteItem(item, nullptr);
    if (SUCCEEDED(hr)) hr = operation->PerformOperations();
    long result = FAILED(hr) ? errorOf(hr) : ERROR_SUCCESS;
    if (notImplemented(hr)) *unavailable = true;
    BOOL aborted = FALSE;
    if (result == ERROR_SUCCESS && (FAILED(operation->GetAnyOperationsAborted(&aborted)) || aborted))
        result = ERROR_CANCELLED;
    if (sink.refused) result = ERROR_CANCELLED;
    if (item) item->Release();
    if (advised) operation->Unadvise(cookie);
    operation->Release();
    return result;
}

// Every window the calling thread is about to create is refused (never made).
LRESULT CALLBACK refuseWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Wine's SHFileOperationW destroys an item for good when its trash cannot take
// it (no trash, another file system, a folder it fails to move) and
// FOF_NOCONFIRMATION is set: silently, and for a folder file by file, so that
// part of it is gone when a file in use stops it. FOF_WANTNUKEWARNING puts a
// question on the calling thread before each such deletion; that thread may
// create no window during the call, so the question is never asked, counts as
// "no", and the operation is aborted with the item where it was. (Checked
// under Wine with its trash made unusable and on another file system, with and
// without a file of the folder held open.) Windows has IFileOperation and
// never comes here.
long recycleWithWineShell(const std::wstring& path) {
    // The shell takes a list of paths, each NUL-terminated, ended by a second NUL.
    std::vector<wchar_t> from(path.begin(), path.end());
    from.push_back(L'\0');
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.data();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_SILENT | FOF_NOERRORUI;
    HHOOK hook = SetWindowsHookExW(WH_CBT, refuseWindow, nullptr, GetCurrentThreadId());
    if (!hook) {
        const DWORD error = GetLastError();
        return error ? static_cast<long>(error) : ERROR_GEN_FAILURE;
    }
    const int result = SHFileOperationW(&op);
    UnhookWindowsHookEx(hook);
    if (op.fAnyOperationsAborted) return ERROR_CANCELLED;
    return result;
}

}  // namespace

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

long recyclePath(const std::wstring& path) {
    if (const long missing = absence(path); missing != ERROR_SUCCESS) return missing;
    const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    bool unavailable = false;
    long result = recycleWithFileOperation(path, &unavailable);
    if (unavailable) result = runningOnWine() ? recycleWithWineShell(path) : static_cast<long>(E_NOTIMPL);
    if (comReady) CoUninitialize();
    // Done means gone from its place: whatever the shell answered, an item
    // still there was not recycled.
    if (result == ERROR_SUCCESS && absence(path) == ERROR_SUCCESS) return ERROR_CANCELLED;
    return result;
}

}  // namespace platform
