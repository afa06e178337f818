// The platform contract suite on the Windows backend (built with MinGW-w64 and
// run under Wine in CI): the machine is the real one, so the cases keep to
// their own registry key and to a scratch folder under the user's TEMP, both
// named with the process id, so that test processes run side by side.
#include <windows.h>
#include <objbase.h>
#include <srrestoreptapi.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/contract_support.h"
#include "tests/support/wine.h"

namespace fs = std::filesystem;

namespace {

fs::path g_scratch;

class ScratchFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        g_scratch = fs::temp_directory_path() / ("TalvoranContract." + std::to_string(GetCurrentProcessId()));
        fs::remove_all(g_scratch);
        fs::create_directories(g_scratch);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, contract::scratchKey().c_str());
        // Read-only files refuse deletion on Windows: clear the bit first.
        std::error_code ec;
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
    std::ofstream(p, std::ios::binary) << content;
}

void createFolder(const std::wstring& windowsPath) { fs::create_directories(fs::path(windowsPath)); }

// A copy of this suite's own program, which waits when started with --talvoran-wait.
std::wstring waitingProgram(const std::string& exeName, std::wstring* parameters) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring path = scratchFolder() + L"\\" + std::wstring(exeName.begin(), exeName.end());
    fs::create_directories(fs::path(path).parent_path());
    CopyFileW(self, path.c_str(), FALSE);
    *parameters = L"--talvoran-wait";
    return path;
}

void setReadOnly(const std::wstring& windowsPath, bool readOnly) {
    DWORD attrs = GetFileAttributesW(windowsPath.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return;
    attrs = readOnly ? (attrs | FILE_ATTRIBUTE_READONLY) : (attrs & ~DWORD{FILE_ATTRIBUTE_READONLY});
    SetFileAttributesW(windowsPath.c_str(), attrs);
}

RestorePointSeen systemRestoreAnswer(std::uint32_t eventType, std::int64_t sequenceNumber,
                                     const std::wstring& description) {
    RestorePointSeen seen;
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    const std::wstring library = std::wstring(path, length) + L"\\srclient.dll";
    if (HMODULE module = LoadLibraryW(library.c_str())) {
        using Entry = BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS);
        if (auto entry = reinterpret_cast<Entry>(
                reinterpret_cast<void (*)()>(GetProcAddress(module, "SRSetRestorePointW")))) {
            RESTOREPOINTINFOW info{};
            STATEMGRSTATUS status{};
            info.dwEventType = eventType;
            info.dwRestorePtType = APPLICATION_INSTALL;
            info.llSequenceNumber = sequenceNumber;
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
