// The protected-path rule against the shell folders Windows itself reports.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "engine/protected_paths.h"
#include "engine/text_conversion.h"
#include "tests/windows/windows_machine.h"

namespace {

std::string utf8(const std::wstring& s) { return wideToUtf8(s); }

// Upper-casing uses the Windows case mapping in place, so the test checks that protection ignores
// case as the file system does.
std::wstring upper(std::wstring s) {
    CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

}  // namespace

// Every shell folder that Windows reports must be protected in four spellings: as reported,
// upper-cased, with a trailing backslash, and with forward slashes.
TEST(WindowsProtectedPaths, ShellFoldersInEverySpellingAndWhatHoldsThem) {
    struct Folder {
        int csidl;
        const char* what;
    } folders[] = {{CSIDL_DESKTOPDIRECTORY, "Desktop"},       {CSIDL_PERSONAL, "Documents"},
                   {CSIDL_APPDATA, "AppData\\Roaming"},        {CSIDL_LOCAL_APPDATA, "AppData\\Local"},
                   {CSIDL_PROGRAMS, "Start menu programs"},    {CSIDL_PROFILE, "profile"},
                   {CSIDL_COMMON_APPDATA, "ProgramData"},      {CSIDL_COMMON_DESKTOPDIRECTORY, "Public Desktop"},
                   {CSIDL_WINDOWS, "Windows"},                 {CSIDL_SYSTEM, "System32"},
                   {CSIDL_PROGRAM_FILES, "Program Files"},     {CSIDL_COMMON_PROGRAMS, "common Start menu programs"}};
    for (const auto& f : folders) {
        const std::wstring path = winmachine::shellFolder(f.csidl);
        // An empty path means SHGetFolderPathW failed; the assertion stops before an empty string
        // is tested as a folder.
        ASSERT_FALSE(path.empty()) << f.what;
        EXPECT_TRUE(isProtectedPath(utf8(path))) << f.what << ": " << utf8(path);
        EXPECT_TRUE(isProtectedPath(utf8(upper(path)))) << f.what << " upper-cased";
        EXPECT_TRUE(isProtectedPath(utf8(path + L"\\"))) << f.what << " with a separator";
        std::wstring slashes = path;
        for (auto& c : slashes)
            if (c == L'\\') c = L'/';
        EXPECT_TRUE(isProtectedPath(utf8(slashes))) << f.what << " with slashes";
    }
    // The folder that holds Roaming and Local.
    const std::wstring roaming = winmachine::shellFolder(CSIDL_APPDATA);
    // This cuts at the last backslash, so C:\Users\a\AppData\Roaming becomes C:\Users\a\AppData.
    EXPECT_TRUE(isProtectedPath(utf8(roaming.substr(0, roaming.find_last_of(L'\\')))));
    // Below the Windows folder is protected; below the Desktop is the user's own.
    EXPECT_TRUE(isProtectedPath(utf8(winmachine::shellFolder(CSIDL_SYSTEM) + L"\\drivers")));
    // A folder below the Desktop belongs to the user, while anything below System32 stays
    // protected.
    EXPECT_FALSE(isProtectedPath(utf8(winmachine::shellFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Old App")));
    // A drive root is protected both with and without its separator.
    EXPECT_TRUE(isProtectedPath("C:\\"));
    EXPECT_TRUE(isProtectedPath("C:"));
}

TEST(WindowsProtectedPaths, AFolderOfItsOwnIsNotProtected) {
    const std::wstring folder = winmachine::scratchFolder() + L"\\Leftover \u6B8B\u7559";
    winmachine::createFile(folder + L"\\data.bin", "x");
    EXPECT_FALSE(isProtectedPath(utf8(folder)));
    // The 8.3 alias of a protected folder is that folder.
    wchar_t shortPath[MAX_PATH] = {};
    const std::wstring programFiles = winmachine::shellFolder(CSIDL_PROGRAM_FILES);
    // GetShortPathNameW returns 0 on failure; when 8.3 names are turned off the short path equals
    // the long one, so there is no alias to test.
    if (GetShortPathNameW(programFiles.c_str(), shortPath, MAX_PATH) && programFiles != shortPath) {
        EXPECT_TRUE(isProtectedPath(utf8(shortPath))) << utf8(shortPath);
    }
}
