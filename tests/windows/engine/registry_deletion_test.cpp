// Deleting an entry's key from the real registry under HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include "engine/registry_deletion.h"
#include "engine/text_conversion.h"
#include "tests/windows/windows_machine.h"

// A sibling whose name only adds " 2" to the entry's name must survive, so a prefix match would
// fail this test, and so would deleting the parent or leaving the nested Deep\Deeper key behind.
TEST(WindowsRegistryDeletion, KeyGoesWithItsSubkeysAndValuesAndNothingElse) {
    const std::wstring base = winmachine::scratchKey() + L"\\Uninstall";
    const std::wstring entry = base + L"\\\u6D4B\u8BD5 Entry";
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, entry, L"DisplayName", L"x"));
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, entry + L"\\Deep\\Deeper", L"v", L"y"));
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, base + L"\\\u6D4B\u8BD5 Entry 2", L"DisplayName", L"z"));

    EXPECT_TRUE(deleteRegistryKey(platform::kHkeyCurrentUser, wideToUtf8(entry)));
    EXPECT_FALSE(winmachine::keyExists(HKEY_CURRENT_USER, entry));
    EXPECT_TRUE(winmachine::keyExists(HKEY_CURRENT_USER, base + L"\\\u6D4B\u8BD5 Entry 2"));
    EXPECT_TRUE(winmachine::keyExists(HKEY_CURRENT_USER, base));
}

TEST(WindowsRegistryDeletion, NamesThatWouldReachTheHiveItselfAreRefused) {
    const std::wstring kept = winmachine::scratchKey() + L"\\Kept";
    ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, kept, L"v", L"x"));
    // An empty name, a lone separator and a run of separators would each name the hive root; each
    // must return false, and the kept key must still exist afterwards.
    for (const char* subKey : {"", "\\", "\\\\\\"}) {
        EXPECT_FALSE(deleteRegistryKey(platform::kHkeyCurrentUser, subKey)) << '"' << subKey << '"';
        EXPECT_TRUE(winmachine::keyExists(HKEY_CURRENT_USER, kept));
    }
}
