// The platform contract suite on the Windows backend (built with MinGW-w64 and
// run under Wine in CI): the machine is the real one, so the cases keep to
// their own registry key and to a scratch folder under the user's TEMP, both
// named with the process id, so that test processes run side by side.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <srrestoreptapi.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/contract_support.h"
#include "tests/support/wine.h"

namespace fs = std::filesystem;

namespace {

// Empty until ScratchFolderEnvironment::SetUp fills it; scratchFolder returns it, so cases may
// only use it inside tests.
fs::path g_scratch;

class ScratchFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Anything left under this name by an earlier process with the same id is removed first;
        // both calls throw on failure.
        g_scratch = fs::temp_directory_path() / ("TalvoranContract." + std::to_string(GetCurrentProcessId()));
        fs::remove_all(g_scratch);
        fs::create_directories(g_scratch);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, contract::scratchKey().c_str());
        // Read-only files refuse deletion on Windows: clear the bit first.
        std::error_code ec;
        // The error_code overloads keep TearDown from throwing: an iteration error ends the loop,
        // and remove_all reports failure only through ec.
        for (auto it = fs::recursive_directory_iterator(g_scratch, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(g_scratch, ec);
    }
};

}  // namespace

namespace contract {

bool runningOnWine() { return wine::running(); }

std::wstring scratchKey() {
    return L"Software\\TalvoranContract." + std::to_wstring(GetCurrentProcessId());
}

std::wstring scratchFolder() { return g_scratch.wstring(); }

void createFile(const std::wstring& windowsPath, const std::string& content) {
    fs::path p(windowsPath);
    fs::create_directories(p.parent_path());
    // Binary mode writes content byte for byte; the stream closes at the end of the statement, and
    // a failure to open leaves no file and raises no error.
    std::ofstream(p, std::ios::binary) << content;
}

void createFolder(const std::wstring& windowsPath) { fs::create_directories(fs::path(windowsPath)); }

// A copy of this suite's own program, which waits when started with --talvoran-wait.
std::wstring waitingProgram(const std::string& exeName, std::wstring* parameters) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // exeName is widened character by character, so only ASCII names come through; it may name
    // subfolders, hence the directories made for its parent.
    const std::wstring path = scratchFolder() + L"\\" + std::wstring(exeName.begin(), exeName.end());
    fs::create_directories(fs::path(path).parent_path());
    CopyFileW(self, path.c_str(), FALSE);
    *parameters = L"--talvoran-wait";
    return path;
}

void setReadOnly(const std::wstring& windowsPath, bool readOnly) {
    DWORD attrs = GetFileAttributesW(windowsPath.c_str());
    // A path without attributes, such as a missing file, is left alone; otherwise only the
    // read-only bit changes.
    if (attrs == INVALID_FILE_ATTRIBUTES) return;
    attrs = readOnly ? (attrs | FILE_ATTRIBUTE_READONLY) : (attrs & ~DWORD{FILE_ATTRIBUTE_READONLY});
    SetFileAttributesW(windowsPath.c_str(), attrs);
}

RestorePointSeen systemRestoreAnswer(std::uint32_t eventType, std::int64_t sequenceNumber,
                                     const std::wstring& description) {
    RestorePointSeen seen;
    // COM is uninitialized only when this call succeeded, which includes the S_FALSE of an already
    // initialized thread, so the calls stay balanced.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    const std::wstring library = std::wstring(path, length) + L"\\srclient.dll";
    // srclient.dll is loaded by its full system-directory path; when it or SRSetRestorePointW
    // cannot be found, answered stays false and nothing is requested.
    if (HMODULE module = LoadLibraryW(library.c_str())) {
        using Entry = BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS);
        if (auto entry = reinterpret_cast<Entry>(
                reinterpret_cast<void (*)()>(GetProcAddress(module, "SRSetRestorePointW")))) {
            RESTOREPOINTINFOW info{};
            STATEMGRSTATUS status{};
            info.dwEventType = eventType;
            info.dwRestorePtType = APPLICATION_INSTALL;
            info.llSequenceNumber = sequenceNumber;
            // At most MAX_DESC_W characters including the terminator are copied, so a longer
            // description arrives truncated.
            lstrcpynW(info.szDescription, description.c_str(), MAX_DESC_W);
            seen.answered = true;
            seen.returned = entry(&info, &status) != FALSE;
            seen.status = status.nStatus;
            seen.sequenceNumber = status.llSequenceNumber;
        }
        FreeLibrary(module);
    }
    if (com) CoUninitialize();
    return seen;
}

std::optional<std::wstring> lastRestoreDescription() { return std::nullopt; }

namespace {

// Expands short 8.3 components so two spellings of one folder compare equal; a zero length
// (failure) or one of 32768 or more (a larger buffer needed) falls back to the path as given.
std::wstring longPath(const std::wstring& path) {
    wchar_t buffer[32768];
    const DWORD length = GetLongPathNameW(path.c_str(), buffer, 32768);
    return length && length < 32768 ? std::wstring(buffer, length) : path;
}

bool sameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The text of column `column` of a Recycle Bin item: 0 its name, 1 the folder it came from.
std::wstring binColumn(IShellFolder2* bin, PCUITEMID_CHILD child, UINT column) {
    SHELLDETAILS details{};
    wchar_t text[MAX_PATH] = {};
    if (FAILED(bin->GetDetailsOf(child, column, &details))) return {};
    if (FAILED(StrRetToBufW(&details.str, child, text, MAX_PATH))) return {};
    return text;
}

}  // namespace

bool recycleBinHolds(const std::wstring& windowsPath) {
    const size_t slash = windowsPath.find_last_of(L"\\/");
    const std::wstring name = windowsPath.substr(slash + 1);
    // The original folder is compared in its long form, as column 1 of each item is expanded the
    // same way before comparing.
    const std::wstring folder = longPath(windowsPath.substr(0, slash));
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    bool found = false;
    PIDLIST_ABSOLUTE binList = nullptr;
    IShellFolder* desktop = nullptr;
    IShellFolder2* bin = nullptr;
    IEnumIDList* items = nullptr;
    // Each step runs only if the one before succeeded; EnumObjects must answer S_OK, as S_FALSE
    // means nothing to enumerate.
    if (SUCCEEDED(SHGetKnownFolderIDList(FOLDERID_RecycleBinFolder, 0, nullptr, &binList)) &&
        SUCCEEDED(SHGetDesktopFolder(&desktop)) &&
        SUCCEEDED(desktop->BindToObject(binList, nullptr, IID_PPV_ARGS(&bin))) &&
        bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &items) == S_OK) {
        PITEMID_CHILD child = nullptr;
        while (!found && items->Next(1, &child, nullptr) == S_OK) {
            // An item matches only when both its name and its original folder agree, ignoring
            // case; the loop stops at the first match, and each child ID list is freed either way.
            found = sameText(binColumn(bin, child, 0), name) && sameText(longPath(binColumn(bin, child, 1)), folder);
            CoTaskMemFree(child);
        }
    }
    // Only what was obtained is released, innermost first; CoTaskMemFree accepts a null list.
    if (items) items->Release();
    if (bin) bin->Release();
    if (desktop) desktop->Release();
    CoTaskMemFree(binList);
    if (com) CoUninitialize();
    return found;
}

FileInUse::FileInUse(const std::wstring& windowsPath) {
    HANDLE file = CreateFileW(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // On failure handle_ stays null and the case is marked failed but goes on with no file held;
    // the destructor closes only a stored handle.
    if (file == INVALID_HANDLE_VALUE)
        ADD_FAILURE() << "cannot hold the file open: error " << GetLastError();
    else
        handle_ = file;
}

FileInUse::~FileInUse() {
    if (handle_) CloseHandle(handle_);
}

namespace {

// Wine's Recycle Bin is the host's trash, $XDG_DATA_HOME/Trash.
std::wstring wineTrash() {
    wchar_t data[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH);
    // Empty when XDG_DATA_HOME is unset or too long for the buffer; otherwise the host path is
    // given the Z: drive prefix.
    if (!length || length >= MAX_PATH) return {};
    return L"Z:" + std::wstring(data, length) + L"\\Trash";
}

// The user's Recycle Bin settings of the scratch folder's volume.
std::wstring bitBucketKey() {
    wchar_t root[MAX_PATH] = {}, volume[MAX_PATH] = {};
    if (!GetVolumePathNameW(scratchFolder().c_str(), root, MAX_PATH) ||
        !GetVolumeNameForVolumeMountPointW(root, volume, MAX_PATH))
        return {};
    const std::wstring name = volume;  // "\\?\Volume{guid}\"
    const size_t open = name.find(L'{'), close = name.find(L'}');
    // Only the braced part, braces included, names the volume's key: open and close point at the
    // braces and substr takes close - open + 1 characters.
    if (open == std::wstring::npos || close == std::wstring::npos) return {};
    return L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket\\Volume\\" +
           name.substr(open, close - open + 1);
}

// Saved by the Windows branch of RecycleBinRefuses and put back by its destructor; being shared,
// they hold one instance's value at a time, so instances must not overlap.
DWORD g_nukeBefore = 0;
bool g_nukeWasSet = false;

// Sends a file of its own to Wine's trash while the trash works, so that this
// process keeps a trash once the trash has been taken away and given back.
void useWineTrashOnce() {
    // Runs once per process; later calls return at once. The probe is deleted with FOF_ALLOWUNDO,
    // which sends it to the trash, and the result is not checked.
    static bool used = false;
    if (used) return;
    used = true;
    const std::wstring probe = scratchFolder() + L"\\trash-probe.talvoranitem";
    createFile(probe, "p");
    const std::wstring from = probe + L'\0';  // and the string's own NUL ends the list
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    SHFileOperationW(&op);
}

}  // namespace

RecycleBinRefuses::RecycleBinRefuses() {
    if (runningOnWine()) {
        const std::wstring trash = wineTrash();
        if (trash.empty()) {
            ADD_FAILURE() << "XDG_DATA_HOME names no folder: Wine's trash is unknown";
            return;
        }
        const DWORD attrs = GetFileAttributesW(trash.c_str());
        // A trash that is already a plain file is left, with madeHere_ false so the destructor
        // leaves it too; a missing trash goes on to be replaced.
        if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return;
        useWineTrashOnce();
        // Set before the move, so the destructor undoes the swap even when the move or the file
        // creation fails.
        madeHere_ = true;
        MoveFileW(trash.c_str(), (trash + L".aside").c_str());
        // CREATE_NEW with no sharing puts an empty file where the folder was, and fails if
        // anything still stands there.
        HANDLE file = CreateFileW(trash.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            ADD_FAILURE() << "cannot put a file in the trash's place: error " << GetLastError();
        else
            CloseHandle(file);
        return;
    }
    const std::wstring key = bitBucketKey();
    if (key.empty()) {
        ADD_FAILURE() << "the scratch folder's volume has no name";
        return;
    }
    DWORD size = sizeof g_nukeBefore;
    // Records whether NukeOnDelete existed and its DWORD value, so the destructor can restore it
    // or delete it.
    g_nukeWasSet = RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"NukeOnDelete", RRF_RT_REG_DWORD, nullptr,
                                &g_nukeBefore, &size) == ERROR_SUCCESS;
    const DWORD on = 1;
    madeHere_ = true;
    if (RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"NukeOnDelete", REG_DWORD, &on, sizeof on) != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot switch the Recycle Bin off";
}

RecycleBinRefuses::~RecycleBinRefuses() {
    if (runningOnWine()) {
        if (!madeHere_) return;
        const std::wstring trash = wineTrash();
        DeleteFileW(trash.c_str());
        MoveFileW((trash + L".aside").c_str(), trash.c_str());
        return;
    }
    const std::wstring key = bitBucketKey();
    // The key is looked up again from the scratch folder's volume; nothing is restored when the
    // constructor stopped before switching.
    if (!madeHere_ || key.empty()) return;
    if (g_nukeWasSet)
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"NukeOnDelete", REG_DWORD, &g_nukeBefore, sizeof g_nukeBefore);
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"NukeOnDelete");
}

ProgramOnMachine::ProgramOnMachine() = default;
ProgramOnMachine::~ProgramOnMachine() = default;

}  // namespace contract

int main(int argc, char** argv) {
    // Started as a waiting program by a case that ends it.
    if (argc == 2 && std::string(argv[1]) == "--talvoran-wait") {
        Sleep(60000);
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ScratchFolderEnvironment);
    if (contract::runningOnWine()) {
        using WineGetVersion = const char* (*)();
        auto version = reinterpret_cast<WineGetVersion>(
            reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
        std::printf("Windows backend under Wine %s\n", version ? version() : "?");
        wine::waitForDrives();
    }
    return RUN_ALL_TESTS();
}
