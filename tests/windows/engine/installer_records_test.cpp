// Windows Installer's own records on the real registry: a product written the
// way Windows Installer writes it, in the machine's view the program reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/installer_records.h"
#include "engine/text_conversion.h"
#include "tests/windows/windows_machine.h"

namespace {

// Per-machine Windows Installer records kept under the LocalSystem SID, S-1-5-18.
const std::wstring kUserData = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18";

// Keys below HKEY_LOCAL_MACHINE that this run made, removed with everything below them.
class MadeKeys {
public:
    // RegDeleteTreeW removes each recorded key and all its subkeys; a key that cannot be deleted
    // is passed over.
    ~MadeKeys() {
        for (const auto& key : keys_) RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
    }
    // Returns the stored key, so a caller can record and use it in one expression.
    const std::wstring& add(const std::wstring& key) { return keys_.emplace_back(key); }

private:
    std::vector<std::wstring> keys_;
};

// A code of this process: "{<pid>-...}" with the given last digits.
std::string codeOfThisRun(unsigned last) {
    // The text is 38 characters plus the terminator, which fits in 40. For example,
    // codeOfThisRun(1) ends in "-000000000001}".
    char code[40];
    std::snprintf(code, sizeof code, "{%08lX-7A1F-4C2D-9E3B-%012X}", GetCurrentProcessId(), last);
    return code;
}

}  // namespace

TEST(WindowsInstallerRecords, ProductWrittenAsWindowsInstallerDoesHoldsItsFolders) {
    // Two codes of this run. Only the first gets a Products key; the second appears only in a
    // component's values.
    const std::string code = codeOfThisRun(1), removedCode = codeOfThisRun(2);
    const std::wstring packed = utf8ToWide(packedProductCode(code));
    const std::wstring removed = utf8ToWide(packedProductCode(removedCode));
    // The component key names below take the first 24 of these 32 characters.
    ASSERT_EQ(packed.size(), 32u);
    const std::wstring folder = winmachine::scratchFolder() + L"\\Installer Product";
    winmachine::createFile(folder + L"\\bin\\tool.exe", "x");

    MadeKeys made;
    const std::wstring product = made.add(kUserData + L"\\Products\\" + packed);
    // The trailing backslash is written here, and the expected folder below has none.
    if (!winmachine::setString(HKEY_LOCAL_MACHINE, product + L"\\InstallProperties", L"InstallLocation", folder + L"\\"))
        GTEST_SKIP() << "Windows Installer's records cannot be written without elevation";
    const std::wstring components = kUserData + L"\\Components\\";
    // Two component keys, whose names start with the packed code's first 24 characters: one maps
    // to a file path, the other to a registry-style path.
    const std::wstring file = made.add(components + packed.substr(0, 24) + L"0000C0DE");
    const std::wstring registryKey = made.add(components + packed.substr(0, 24) + L"0000C0DF");
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, file, packed, folder + L"\\bin\\tool.exe"));
    // The same component also lists the removed product's file, which must not become a folder of
    // either product.
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, file, removed, folder + L"\\old\\old.exe"));
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, registryKey, packed, L"02:\\SOFTWARE\\Talvoran\\Key\\"));

    // The product must be read exactly once. Its folders are the install location and the folder
    // of its file; the old folder and the registry path do not count.
    int seen = 0;
    for (const auto& p : readInstallerProducts()) {
        EXPECT_NE(p.productCode, removedCode) << "no Products key: not installed";
        if (p.productCode != code) continue;
        ++seen;
        EXPECT_EQ(std::set<std::string>(p.folders.begin(), p.folders.end()),
                  (std::set<std::string>{wideToUtf8(folder), wideToUtf8(folder + L"\\bin")}));
    }
    EXPECT_EQ(seen, 1);
}
