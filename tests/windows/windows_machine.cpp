/*
 * Provides the machine helpers for the Windows tests. installEnvironment registers a global Google
 * Test environment; it must run before RUN_ALL_TESTS. Its SetUp makes a per-process scratch folder
 * with a name outside ASCII and points TALVORAN_APP_DIR at its app subfolder, and its TearDown
 * removes that folder and the scratch registry key. The remaining helpers create files, junctions
 * and registry values, read shell folders, and check what exists. UninstallEntries creates
 * uninstall subkeys and deletes each of them when it is destroyed.
 */
#include "tests/windows/windows_machine.h"
#include "tests/support/wine.h"

#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace winmachine {

namespace {

// g_scratch is set in SetUp, so scratchFolder returns an empty string until the environment has
// run.
fs::path g_scratch;

class ScratchEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A name outside ASCII: a path that passes through an 8-bit code page
        // anywhere comes out wrong.
        g_scratch = fs::temp_directory_path() /
                    (L"Talvoran \u6D4B\u8BD5." + std::to_wstring(GetCurrentProcessId()));
        // A folder left by an earlier run with the same process id is cleared first.
        fs::remove_all(g_scratch);
        fs::create_directories(g_scratch / L"app");
        // This sets the variable in the process's Win32 environment, which child processes
        // inherit.
        SetEnvironmentVariableW(L"TALVORAN_APP_DIR", (g_scratch / L"app").c_str());
        // Qt reads the environment through the C runtime as well.
        _wputenv_s(L"TALVORAN_APP_DIR", (g_scratch / L"app").c_str());
    }
    void TearDown() override {
        // Deleting the tree with the key name as the subkey removes the scratch key itself; the
        // result is ignored when no test made it.
        RegDeleteTreeW(HKEY_CURRENT_USER, scratchKey().c_str());
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(g_scratch, ec);
    }
};

}  // namespace

bool runningOnWine() { return wine::running(); }

std::wstring scratchFolder() { return g_scratch.wstring(); }

// The process id in the key name keeps concurrent runs apart.
std::wstring scratchKey() { return L"Software\\TalvoranWindowsTest." + std::to_wstring(GetCurrentProcessId()); }

void createFile(const std::wstring& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    // The file is written in binary mode, so "\n" is stored as written rather than turned into
    // CRLF.
    std::ofstream(fs::path(path), std::ios::binary) << content;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool createJunction(const std::wstring& link, const std::wstring& target) {
    // The link must not exist yet; it is made as an empty folder, which then becomes the mount
    // point.
    if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder handle, and
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself.
    HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // A mount-point reparse buffer: the NT target path, then the printed one.
    const std::wstring substitute = L"\\??\\" + target;
    const std::wstring& printed = target;
    const size_t pathBytes = (substitute.size() + 1 + printed.size() + 1) * sizeof(wchar_t);
    // The first 8 bytes hold the tag, the data length and a reserved word; the next 8 hold the
    // four offsets and lengths; the names start at byte 16.
    std::vector<unsigned char> buffer(8 + 8 + pathBytes);
    auto put16 = [&](size_t at, size_t value) {
        buffer[at] = static_cast<unsigned char>(value & 0xff);
        buffer[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    // ReparseDataLength counts everything after the 8-byte header: the 8 bytes of offsets and
    // lengths plus the names.
    put16(4, 8 + pathBytes);                                       // ReparseDataLength
    put16(8, 0);                                                   // SubstituteNameOffset
    // Lengths leave out the NUL, and offsets are measured from the start of the names at byte 16.
    put16(10, substitute.size() * sizeof(wchar_t));                // SubstituteNameLength
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));          // PrintNameOffset
    put16(14, printed.size() * sizeof(wchar_t));                   // PrintNameLength
    std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), printed.c_str(),
                (printed.size() + 1) * sizeof(wchar_t));
    DWORD returned = 0;
    const BOOL done = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
    // On failure the empty folder is removed, so no plain folder is left where the link should be.
    if (!done) RemoveDirectoryW(link.c_str());
    return done;
}

std::wstring shellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    // On failure the result is an empty string; SHGFP_TYPE_CURRENT asks for the folder's current
    // location.
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : L"";
}

namespace {

bool setValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const void* data,
              DWORD bytes) {
    HKEY handle = nullptr;
    // RegCreateKeyExW also creates any missing parent keys, so callers can name deep paths
    // directly.
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG r = RegSetValueExW(handle, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(handle);
    return r == ERROR_SUCCESS;
}

}  // namespace

bool setString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    // The byte count includes the terminating NUL.
    return setValue(root, key, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

bool setDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value) {
    return setValue(root, key, name, REG_DWORD, &value, sizeof value);
}

bool keyExists(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

// made_ holds every key that add tried to create, including any whose creation failed.
UninstallEntries::~UninstallEntries() {
    // With a subkey name, the tree deletion takes the key itself too.
    for (const auto& [root, key] : made_) RegDeleteTreeW(root, key.c_str());
}

std::wstring UninstallEntries::subkeyName(const std::wstring& name) {
    // The process id is part of the name, so concurrent runs do not clash and findByKey in the
    // tests can look for this exact name.
    return L"TalvoranTest." + std::to_wstring(GetCurrentProcessId()) + L"." + name;
}

std::wstring UninstallEntries::add(HKEY root, const std::wstring& name, const std::wstring& uninstallRoot) {
    const std::wstring key = uninstallRoot + L"\\" + subkeyName(name);
    HKEY handle = nullptr;
    // The key is only created and closed here; the values are written afterwards through the
    // setters.
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) == ERROR_SUCCESS)
        RegCloseKey(handle);
    made_.emplace_back(root, key);
    return key;
}

void installEnvironment() {
    // Google Test takes ownership of the environment, and its SetUp runs when RUN_ALL_TESTS
    // starts.
    wine::waitForDrives();
    ::testing::AddGlobalTestEnvironment(new ScratchEnvironment);
}

}  // namespace winmachine
