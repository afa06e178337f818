// What the Windows suites of the engine and the window need from the real
// machine they run on (Windows, or Wine in CI), made with Windows' own calls
// and not through the code under test: a scratch folder under the user's TEMP
// whose name is not ASCII, a scratch key under HKEY_CURRENT_USER, Uninstall
// entries, and the application folder pointed at the scratch folder. Each
// test process has its own, named with its process id, removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace winmachine {

// True when Wine stands in for Windows (ntdll exports wine_get_version).
bool runningOnWine();

// The scratch folder of this process; TALVORAN_APP_DIR names its "app" folder.
std::wstring scratchFolder();

// "Software\TalvoranWindowsTest.<pid>" below HKEY_CURRENT_USER.
std::wstring scratchKey();

void createFile(const std::wstring& path, const std::string& content = {});
bool exists(const std::wstring& path);

// Makes `link` (a new folder) a junction to the folder `target`, as mklink /J
// does; false when the file system refuses.
bool createJunction(const std::wstring& link, const std::wstring& target);

// A shell folder by CSIDL number, "" when Windows has none.
std::wstring shellFolder(int csidl);

// Sets REG_SZ and REG_DWORD values on a key, creating it; false on failure.
bool setString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value);
bool setDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value);
bool keyExists(HKEY root, const std::wstring& key);

// An Uninstall entry of this process: "TalvoranTest.<pid>.<name>" below
// root\<uninstallRoot>, removed at the end of the run.
class UninstallEntries {
public:
    ~UninstallEntries();
    // The entry's key path below root; its values are added by the caller.
    std::wstring add(HKEY root, const std::wstring& name,
                     const std::wstring& uninstallRoot = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    // The subkey name an entry gets.
    static std::wstring subkeyName(const std::wstring& name);

private:
    std::vector<std::pair<HKEY, std::wstring>> made_;
};

// Registers the scratch folder, key and application folder for the run.
void installEnvironment();

}  // namespace winmachine

// Skips a case on Wine only, where Wine itself cannot do what Windows does.
#define SKIP_ON_WINE(why) \
    if (::winmachine::runningOnWine()) GTEST_SKIP() << "Wine differs from Windows here: " << why
