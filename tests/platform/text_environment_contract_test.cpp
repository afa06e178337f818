// Text conversion, the environment and the system folders, on every backend.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/types.h"

using namespace platform;

TEST(TextContract, Utf8ToWideAndBack) {
    const char* utf8 = "Caf\xC3\xA9 \xE4\xB8\x83 \xF0\x9F\x98\x80";
    int units = multiByteToWideChar(utf8, nullptr, 0);
    ASSERT_GT(units, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    ASSERT_EQ(multiByteToWideChar(utf8, wide.data(), units), units);
    int bytes = wideCharToMultiByte(wide.data(), nullptr, 0);
    ASSERT_EQ(bytes, static_cast<int>(std::strlen(utf8)) + 1);
    std::vector<char> back(static_cast<size_t>(bytes));
    ASSERT_EQ(wideCharToMultiByte(wide.data(), back.data(), bytes), bytes);
    EXPECT_STREQ(back.data(), utf8);
}

TEST(TextContract, InvalidInputGivesZero) {
    for (const char* bad : {"a\xFF", "\xC0\xAF", "\xE4\xB8", "\xED\xA0\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(multiByteToWideChar(bad, nullptr, 0), 0);
    }
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
    EXPECT_EQ(wideCharToMultiByte(lone, nullptr, 0), 0);
}

TEST(EnvironmentContract, ExpandsDefinedNamesAndKeepsOthers) {
    const std::wstring windows = windowsDirectory();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(expandEnvironmentStrings(L"%SystemRoot%\\x").value_or(L""), windows + L"\\x");
    EXPECT_EQ(expandEnvironmentStrings(L"%systemroot%").value_or(L""), windows);
    EXPECT_EQ(expandEnvironmentStrings(L"%TalvoranUndefined%\\y").value_or(L""), L"%TalvoranUndefined%\\y");
    EXPECT_EQ(expandEnvironmentStrings(L"100% sure").value_or(L""), L"100% sure");
    EXPECT_EQ(expandEnvironmentStrings(L"").value_or(L"?"), L"");
}

TEST(EnvironmentContract, SystemFoldersExistAndNest) {
    const std::wstring windows = windowsDirectory();
    const std::wstring system = systemDirectory();
    ASSERT_GT(system.size(), windows.size());
    EXPECT_EQ(system.compare(0, windows.size(), windows), 0);
    EXPECT_NE(getFileAttributes(system) & kFileAttributeDirectory, 0u);
    EXPECT_NE(getFileAttributes(windows) & kFileAttributeDirectory, 0u);
}

TEST(FilesContract, MissingPathsHaveNoAttributes) {
    EXPECT_EQ(getFileAttributes(windowsDirectory() + L"\\TalvoranNoSuchFile.txt"), kInvalidFileAttributes);
    EXPECT_EQ(getFileAttributes(L""), kInvalidFileAttributes);
}
