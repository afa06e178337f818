// Text conversion, the environment and the system folders, on every backend.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/types.h"
#include "tests/platform/contract_support.h"

using namespace platform;

// A round trip through both conversions: each is first called with a null buffer and size 0 to
// learn the count it needs, terminator included, then with a buffer of exactly that size, where it
// answers the same count.
TEST(TextContract, Utf8ToWideAndBack) {
    const char* utf8 = "Caf\xC3\xA9 \xE4\xB8\x83 \xF0\x9F\x98\x80";
    int units = multiByteToWideChar(utf8, nullptr, 0);
    ASSERT_GT(units, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    ASSERT_EQ(multiByteToWideChar(utf8, wide.data(), units), units);
    int bytes = wideCharToMultiByte(wide.data(), nullptr, 0);
    // The UTF-8 count back is strlen plus one, so the terminator is counted and no byte is lost or
    // added on the way.
    ASSERT_EQ(bytes, static_cast<int>(std::strlen(utf8)) + 1);
    std::vector<char> back(static_cast<size_t>(bytes));
    ASSERT_EQ(wideCharToMultiByte(wide.data(), back.data(), bytes), bytes);
    EXPECT_STREQ(back.data(), utf8);
}

TEST(TextContract, InvalidInputGivesZero) {
    // Each breaks a UTF-8 rule: a byte that never occurs, an overlong two-byte form, a sequence
    // cut short and an encoded surrogate; any of them makes the whole conversion answer 0 rather
    // than a replaced character.
    for (const char* bad : {"a\xFF", "\xC0\xAF", "\xE4\xB8", "\xED\xA0\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(multiByteToWideChar(bad, nullptr, 0), 0);
    }
    // An unpaired high surrogate between two letters fails the other direction the same way.
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
    EXPECT_EQ(wideCharToMultiByte(lone, nullptr, 0), 0);
}

// The exact comparison orders by code unit, so c (0x63) sorts after C (0x43) while U+00D6 and
// U+0410 sort before their lowercase forms; ignoring case folds letters beyond ASCII too, and a
// proper prefix sorts before the longer string.
TEST(TextContract, OrdinalComparisonIgnoresCaseAsFileNamesDo) {
    struct Case {
        std::wstring a, b;
        int exact, ignoringCase;
    };
    const Case cases[] = {
        {L"c:/users/user", L"C:/USERS/USER", kCstrGreaterThan, kCstrEqual},
        {L"\u00d6laf", L"\u00f6LAF", kCstrLessThan, kCstrEqual},              // O with diaeresis, both cases
        {L"\u0410\u0431", L"\u0430\u0411", kCstrLessThan, kCstrEqual},      // Cyrillic
        {L"abc", L"abd", kCstrLessThan, kCstrLessThan},
        {L"ab", L"abc", kCstrLessThan, kCstrLessThan},
        {L"Downloads", L"Download", kCstrGreaterThan, kCstrGreaterThan},
        {L"", L"", kCstrEqual, kCstrEqual},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.size() << " units vs " << c.b.size());
        EXPECT_EQ(compareStringOrdinal(c.a, c.b, false), c.exact);
        EXPECT_EQ(compareStringOrdinal(c.a, c.b, true), c.ignoringCase);
    }
}

// Names match whatever their case, an undefined name and a lone percent sign stay as written, and
// empty input gives an empty string rather than no value, as the ? default shows.
TEST(EnvironmentContract, ExpandsDefinedNamesAndKeepsOthers) {
    const std::wstring windows = windowsDirectory();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(expandEnvironmentStrings(L"%SystemRoot%\\x").value_or(L""), windows + L"\\x");
    EXPECT_EQ(expandEnvironmentStrings(L"%systemroot%").value_or(L""), windows);
    EXPECT_EQ(expandEnvironmentStrings(L"%TalvoranUndefined%\\y").value_or(L""), L"%TalvoranUndefined%\\y");
    EXPECT_EQ(expandEnvironmentStrings(L"100% sure").value_or(L""), L"100% sure");
    EXPECT_EQ(expandEnvironmentStrings(L"").value_or(L"?"), L"");
}

// Counts include the terminator: empty text needs 1, "abc" needs 4 units so a 3-unit buffer gives
// 0 while "ab" fills it exactly; U+00E9 takes 2 UTF-8 bytes plus the terminator, so 2 bytes fail
// and 3 succeed.
TEST(TextContract, EmptyTextAndSmallBuffers) {
    EXPECT_EQ(multiByteToWideChar("", nullptr, 0), 1);
    EXPECT_EQ(wideCharToMultiByte(L"", nullptr, 0), 1);
    wchar_t wide[3];
    EXPECT_EQ(multiByteToWideChar("abc", wide, 3), 0);
    EXPECT_EQ(multiByteToWideChar("ab", wide, 3), 3);
    EXPECT_EQ(std::wstring(wide), L"ab");
    char narrow[3];
    EXPECT_EQ(wideCharToMultiByte(L"\u00E9", narrow, 2), 0);
    EXPECT_EQ(wideCharToMultiByte(L"\u00E9", narrow, 3), 3);
}

TEST(TextContract, UnitCountsFollowTheWidthOfWchar) {
    // U+1F600 is two UTF-16 units where wchar_t is 16 bits, one unit where it is 32.
    const int expected = sizeof(wchar_t) == 2 ? 3 : 2;
    // The expected count is the units for the character plus 1 for the terminator.
    EXPECT_EQ(multiByteToWideChar("\xF0\x9F\x98\x80", nullptr, 0), expected);
    // Noncharacters are still Unicode scalar values.
    EXPECT_EQ(multiByteToWideChar("\xEF\xBF\xBF", nullptr, 0), 2);
}

TEST(TextContract, MoreInvalidInput) {
    // An overlong three-byte form, a value above U+10FFFF, a lone continuation byte and a
    // five-byte lead; a reversed surrogate pair can only be written where wchar_t is 16 bits,
    // hence the compile-time branch.
    for (const char* bad : {"\xE0\x80\xAF", "\xF4\x90\x80\x80", "\x80", "\xF8\x88\x80\x80\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(multiByteToWideChar(bad, nullptr, 0), 0);
    }
    if constexpr (sizeof(wchar_t) == 2) {
        const wchar_t reversed[] = {static_cast<wchar_t>(0xDC00), static_cast<wchar_t>(0xD800), 0};
        EXPECT_EQ(wideCharToMultiByte(reversed, nullptr, 0), 0);
    }
    const wchar_t lowAlone[] = {L'x', static_cast<wchar_t>(0xDC00), 0};
    EXPECT_EQ(wideCharToMultiByte(lowAlone, nullptr, 0), 0);
}

TEST(EnvironmentContract, PercentSignsAroundReferences) {
    const std::wstring windows = windowsDirectory();
    EXPECT_EQ(expandEnvironmentStrings(L"%SystemRoot%;%SYSTEMROOT%").value_or(L""), windows + L";" + windows);
    EXPECT_EQ(expandEnvironmentStrings(L"%SystemRoot").value_or(L""), L"%SystemRoot");
    // An undefined reference is kept whole: its closing percent sign opens nothing.
    EXPECT_EQ(expandEnvironmentStrings(L"%TalvoranUndefined%SystemRoot%").value_or(L""),
              L"%TalvoranUndefined%SystemRoot%");
    // After the kept undefined reference, the next percent sign opens a new reference, and that
    // one is defined.
    EXPECT_EQ(expandEnvironmentStrings(L"%TalvoranUndefined%%SystemRoot%").value_or(L""),
              L"%TalvoranUndefined%" + windows);
    // The first two percent signs make an empty reference that stays as is, so none is left to
    // open %SystemRoot%.
    EXPECT_EQ(expandEnvironmentStrings(L"50%%SystemRoot%").value_or(L""), L"50%%SystemRoot%");
    EXPECT_EQ(expandEnvironmentStrings(L"%%").value_or(L""), L"%%");
    EXPECT_EQ(expandEnvironmentStrings(L"%").value_or(L""), L"%");
}

TEST(EnvironmentContract, StandardFoldersExist) {
    for (const wchar_t* name : {L"%ProgramFiles%", L"%ProgramData%", L"%APPDATA%", L"%LOCALAPPDATA%",
                                L"%USERPROFILE%", L"%TEMP%", L"%PUBLIC%", L"%CommonProgramFiles%"}) {
        std::wstring folder = expandEnvironmentStrings(name).value_or(L"");
        // The trace narrows each unit to char, which reads right only for ASCII paths.
        SCOPED_TRACE(std::string(folder.begin(), folder.end()));
        ASSERT_NE(folder, name);
        EXPECT_NE(getFileAttributes(folder) & kFileAttributeDirectory, 0u);
    }
    const std::wstring windows = windowsDirectory();
    // The system drive is the first two units of the Windows folder, C: for C:\Windows.
    EXPECT_EQ(expandEnvironmentStrings(L"%SystemDrive%").value_or(L""), windows.substr(0, 2));
    EXPECT_EQ(expandEnvironmentStrings(L"%windir%").value_or(L""), windows);
}

TEST(EnvironmentContract, SystemFoldersExistAndNest) {
    const std::wstring windows = windowsDirectory();
    const std::wstring system = systemDirectory();
    ASSERT_GT(system.size(), windows.size());
    // The system folder must start with the Windows folder and add only \system32, compared in
    // lowercase so any casing passes.
    EXPECT_EQ(system.compare(0, windows.size(), windows), 0);
    std::wstring leaf = system.substr(windows.size());
    for (auto& c : leaf) c = static_cast<wchar_t>(std::towlower(c));
    EXPECT_EQ(leaf, L"\\system32");
    EXPECT_NE(getFileAttributes(system) & kFileAttributeDirectory, 0u);
    EXPECT_NE(getFileAttributes(windows) & kFileAttributeDirectory, 0u);
}

TEST(FilesContract, MissingPathsHaveNoAttributes) {
    EXPECT_EQ(getFileAttributes(windowsDirectory() + L"\\TalvoranNoSuchFile.txt"), kInvalidFileAttributes);
    EXPECT_EQ(getFileAttributes(L""), kInvalidFileAttributes);
}
