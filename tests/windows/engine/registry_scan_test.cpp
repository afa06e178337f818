// The registry scan and the detail reader on the real registry, where string
// data is UTF-16 and wchar_t has two bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/detail_reader.h"
#include "engine/registry_scan.h"
#include "engine/text_conversion.h"
#include "tests/windows/windows_machine.h"

using winmachine::UninstallEntries;

namespace {

// The entry is matched on the last component of regPath only, compared whole:
// "...\Uninstall\TalvoranTest.42.User" matches "TalvoranTest.42.User", but a longer name with that
// prefix does not; the function returns nullptr when nothing matches.
const SoftwareInfo* findByKey(const std::vector<SoftwareInfo>& list, const std::wstring& subkey) {
    const std::string wanted = wideToUtf8(subkey);
    auto it = std::find_if(list.begin(), list.end(), [&](const SoftwareInfo& s) {
        const size_t slash = s.regPath.rfind('\\');
        return slash != std::string::npos && s.regPath.compare(slash + 1, std::string::npos, wanted) == 0;
    });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

// Entries are made under HKCU, HKLM and HKLM's 32-bit view; UninstallEntries deletes them all when
// it goes out of scope.
TEST(WindowsRegistryScan, EntriesOfAllThreeRootsWithTheirTextsIntact) {
    UninstallEntries entries;
    // Outside the Basic Multilingual Plane too: a surrogate pair in UTF-16.
    const std::wstring chineseName = L"\u6D4B\u8BD5\u7A0B\u5E8F \u00DCber \U0001D11E";
    const std::wstring user = entries.add(HKEY_CURRENT_USER, L"User");
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, user, L"DisplayName", chineseName));
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, user, L"DisplayVersion", L"2.5.1"));
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, user, L"Publisher", L"\u53D1\u884C\u8005"));
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, user, L"UninstallString", L"\"C:\\Demo\\un.exe\" /x"));
    ASSERT_TRUE(winmachine::setDword(HKEY_CURRENT_USER, user, L"EstimatedSize", 2048));

    const std::wstring machine = entries.add(HKEY_LOCAL_MACHINE, L"Machine");
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, machine, L"DisplayName", L"Talvoran Machine Entry"));
    const std::wstring wow = entries.add(HKEY_LOCAL_MACHINE, L"Wow",
                                         L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, wow, L"DisplayName", L"Talvoran 32-bit Entry"));
    // The same subkey name under the machine and the user: the machine's is kept.
    const std::wstring twinMachine = entries.add(HKEY_LOCAL_MACHINE, L"Twin");
    const std::wstring twinUser = entries.add(HKEY_CURRENT_USER, L"Twin");
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, twinMachine, L"DisplayName", L"Talvoran Twin Machine"));
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, twinUser, L"DisplayName", L"Talvoran Twin User"));

    const std::vector<SoftwareInfo> list = scanInstalledSoftware();
    // The scan must return its list ordered by displayName in byte order of the UTF-8 text.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const SoftwareInfo& a, const SoftwareInfo& b) {
        return a.displayName < b.displayName;
    }));

    const SoftwareInfo* fromUser = findByKey(list, UninstallEntries::subkeyName(L"User"));
    ASSERT_NE(fromUser, nullptr);
    EXPECT_EQ(fromUser->displayName, wideToUtf8(chineseName));
    // The literal is split after \x9C because "b" and "e" are hex digits and would otherwise
    // continue the escape; comparing raw bytes shows the conversion is real UTF-8, surrogate pair
    // included.
    EXPECT_EQ(fromUser->displayName, "\xE6\xB5\x8B\xE8\xAF\x95\xE7\xA8\x8B\xE5\xBA\x8F \xC3\x9C" "ber \xF0\x9D\x84\x9E");
    EXPECT_EQ(fromUser->hive, platform::kHkeyCurrentUser);
    EXPECT_EQ(fromUser->orgPath, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                                     wideToUtf8(UninstallEntries::subkeyName(L"User")));

    const SoftwareInfo* fromMachine = findByKey(list, UninstallEntries::subkeyName(L"Machine"));
    ASSERT_NE(fromMachine, nullptr);
    EXPECT_EQ(fromMachine->hive, platform::kHkeyLocalMachine);
    EXPECT_EQ(fromMachine->regPath, wideToUtf8(machine));
    const SoftwareInfo* fromWow = findByKey(list, UninstallEntries::subkeyName(L"Wow"));
    ASSERT_NE(fromWow, nullptr);
    EXPECT_EQ(fromWow->displayName, "Talvoran 32-bit Entry");

    const auto twins = std::count_if(list.begin(), list.end(), [](const SoftwareInfo& s) {
        return s.displayName.rfind("Talvoran Twin", 0) == 0;
    });
    EXPECT_EQ(twins, 1);
    const SoftwareInfo* twin = findByKey(list, UninstallEntries::subkeyName(L"Twin"));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->displayName, "Talvoran Twin Machine");

    // The details are loaded into a copy, so the scanned list itself stays as the scan returned
    // it.
    SoftwareInfo details = *fromUser;
    loadDetails(details, {});
    EXPECT_EQ(details.displayVersion, "2.5.1");
    EXPECT_EQ(details.publisher, "\xE5\x8F\x91\xE8\xA1\x8C\xE8\x80\x85");
    EXPECT_EQ(details.uninstallString, "\"C:\\Demo\\un.exe\" /x");
    EXPECT_EQ(details.size.value, 2048.0L * 1024);
}

// A name made from the install folder when the entry has none of its own,
// also when the folder is written with a trailing separator.
TEST(WindowsRegistryScan, EntryWithoutDisplayNameIsNamedFromItsInstallFolder) {
    UninstallEntries entries;
    // With no DisplayName, the last folder of InstallLocation becomes the name.
    const std::wstring key = entries.add(HKEY_CURRENT_USER, L"Nameless");
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, L"InstallLocation",
                                      L"C:\\Program Files\\\u5DE5\u5177\u7BB1"));
    // The trailing backslash must be dropped before the last folder is taken; otherwise the name
    // would come out empty.
    const std::wstring trailing = entries.add(HKEY_CURRENT_USER, L"Trailing");
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, trailing, L"InstallLocation",
                                      L"C:\\Program Files (x86)\\Talvoran Trailing Tool\\"));
    const std::vector<SoftwareInfo> list = scanInstalledSoftware();
    const SoftwareInfo* entry = findByKey(list, UninstallEntries::subkeyName(L"Nameless"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->displayName, "\xE5\xB7\xA5\xE5\x85\xB7\xE7\xAE\xB1");
    entry = findByKey(list, UninstallEntries::subkeyName(L"Trailing"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->displayName, "Talvoran Trailing Tool");
}

// A DisplayName stored as 2N-1 bytes, its last character's high byte left
// out as some installers count it, is listed whole.
TEST(WindowsRegistryScan, NameOfAnOddByteCountIsListedWhole) {
    UninstallEntries entries;
    const std::wstring key = entries.add(HKEY_CURRENT_USER, L"OddName");
    const std::wstring name = L"Talvoran Odd Name-END";
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &handle), ERROR_SUCCESS);
    const std::wstring data = name + L'\0';
    // The name has 21 characters, which is 42 bytes; 41 are stored, so the last UTF-16 unit keeps
    // only its low byte, the 'D' of little-endian UTF-16.
    ASSERT_EQ(RegSetValueExW(handle, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>(name.size() * sizeof(wchar_t) - 1)),
              ERROR_SUCCESS);
    RegCloseKey(handle);
    const std::vector<SoftwareInfo> list = scanInstalledSoftware();
    const SoftwareInfo* entry = findByKey(list, UninstallEntries::subkeyName(L"OddName"));
    ASSERT_NE(entry, nullptr);
    // The whole name is expected, so the lone byte is read back as its own character rather than
    // dropped.
    EXPECT_EQ(entry->displayName, "Talvoran Odd Name-END");
}
