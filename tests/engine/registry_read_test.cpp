#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {
const std::string kKey = "Software\\Test";

// Bytes as the registry editor's hex list: "61,00,7a".
std::string hexList(const std::vector<unsigned char>& bytes) {
    std::string out;
    char digits[4];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += (out.empty() ? "" : ",") + std::string(digits);
    }
    return out;
}
}  // namespace

TEST(ReadRegString, EveryValueType) {
    FixtureMachine m;
    m.registry(R"([HKEY_CURRENT_USER\Software\Test]
"Sz"="plain text"
"Quoted"="\"C:\\Program Files\\App\\app.exe\""
"QuotedWithArg"="\"C:\\App\\app.exe\" /x"
"TwoQuotes"="\"\""
"Chinese"="微信"
"Expand"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,00,25,00,5c,00,61,00,00,00
"ExpandUnknown"=hex(2):25,00,4e,00,4f,00,50,00,45,00,25,00,00,00
"NoTerminator"=hex(1):61,00,62,00
"EmbeddedNul"=hex(1):61,00,00,00,62,00,00,00
"Multi"=hex(7):61,00,00,00,62,00,00,00,00,00
"Dword"=dword:00000010
"Binary"=hex:61,00,62,00
@="default value"
)");
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"Sz", "plain text"},
        {"sz", "plain text"},
        {"Quoted", "C:\\Program Files\\App\\app.exe"},
        {"QuotedWithArg", "\"C:\\App\\app.exe\" /x"},
        {"TwoQuotes", ""},
        {"Chinese", "\xE5\xBE\xAE\xE4\xBF\xA1"},
        {"Expand", "C:\\Windows\\a"},
        {"ExpandUnknown", "%NOPE%"},
        {"NoTerminator", "ab"},
        {"EmbeddedNul", "a"},
        {"Multi", ""},
        {"Dword", ""},
        {"Binary", ""},
        {"", "default value"},
        {"Missing", ""},
    };
    // By key path, and through one key opened for all of them.
    const RegistryKey key(platform::kHkeyCurrentUser, kKey);
    ASSERT_TRUE(key.isOpen());
    for (const auto& c : cases) {
        EXPECT_EQ(readRegString(platform::kHkeyCurrentUser, kKey, c.value), c.expected) << c.value;
        EXPECT_EQ(readRegString(key, utf8ToWide(c.value).c_str()), c.expected) << c.value;
    }
    EXPECT_EQ(readRegString(platform::kHkeyCurrentUser, "Software\\Nope", "Sz"), "");
    EXPECT_EQ(readRegString(RegistryKey(platform::kHkeyCurrentUser, "Software\\Nope"), L"Sz"), "");
    EXPECT_EQ(readRegString(platform::kHkeyLocalMachine, kKey, "Sz"), "");
}

// Values longer than a first read's buffer come back whole, with or without
// their terminator, by key path and through an open key.
TEST(ReadRegString, LongValuesComeBackWhole) {
    FixtureMachine m;
    std::string reg = "[HKEY_CURRENT_USER\\Software\\Test]\n";
    const size_t lengths[] = {254, 255, 256, 257, 4000};
    for (size_t n : lengths) {
        reg += "\"S" + std::to_string(n) + "\"=\"" + std::string(n, 'x') + "\"\n";
        // The same length of text stored without a terminating NUL.
        reg += "\"U" + std::to_string(n) + "\"=hex(1):";
        for (size_t i = 0; i < n; ++i) reg += i ? ",79,00" : "79,00";
        reg += "\n";
    }
    m.registry(reg);
    const RegistryKey key(platform::kHkeyCurrentUser, kKey);
    for (size_t n : lengths)
        for (const char* prefix : {"S", "U"}) {
            const std::string name = prefix + std::to_string(n);
            const std::string expected(n, *prefix == 'S' ? 'x' : 'y');
            EXPECT_EQ(readRegString(platform::kHkeyCurrentUser, kKey, name), expected) << name;
            EXPECT_EQ(readRegString(key, utf8ToWide(name).c_str()), expected) << name;
        }
}

// Installers often store a byte count that is not whole UTF-16 units: such
// values read as their text, short and long ones alike, by key path and
// through an open key. An odd count ends with a lone byte, which Windows reads
// as one more character whose high byte is zero: after the text's NUL it is
// not shown, right after the text it ends the text ("...-EN" and "D" read
// "...-END").
TEST(ReadRegString, OddByteCountsReadAsTheirText) {
    FixtureMachine m;
    struct Case {
        size_t bytes;
        size_t textUnits;
        unsigned char last;  // the lone last byte of an odd count
        const char* shown;   // what it adds to the text
    } cases[] = {
        {13, 5, 'z', ""},      {509, 253, 'z', ""}, {511, 254, 'z', ""},   // text, NUL, one more byte
        {603, 300, 'z', ""},   {4001, 1999, 'z', ""},
        {13, 6, 'D', "D"},     {1, 0, 'D', "D"},    {511, 255, 'z', "z"},  // text, one more byte
        {513, 256, 'z', "z"},  {603, 301, 'z', "z"},
        {7, 3, 0xE9, "\xC3\xA9"},                                          // U+00E9
        {510, 254, 0, ""},     {512, 255, 0, ""},   {602, 300, 0, ""},     // text, NUL
    };
    auto text = [](size_t units) {
        std::string s;
        for (size_t i = 0; i < units; ++i) s += static_cast<char>('a' + i % 26);
        return s;
    };
    auto valueName = [](const char* prefix, const Case& c) {
        return prefix + std::to_string(c.bytes) + "_" + std::to_string(c.textUnits) + "_" + std::to_string(c.last);
    };
    std::string reg = "[HKEY_CURRENT_USER\\Software\\Test]\n";
    for (const auto& c : cases) {
        std::vector<unsigned char> data(c.bytes, 0);
        const std::string t = text(c.textUnits);
        for (size_t i = 0; i < t.size(); ++i) data[2 * i] = static_cast<unsigned char>(t[i]);
        if (c.bytes % 2) data.back() = c.last;
        const std::string hex = hexList(data);
        reg += "\"" + valueName("Sz", c) + "\"=hex(1):" + hex + "\n";
        reg += "\"" + valueName("Expand", c) + "\"=hex(2):" + hex + "\n";
    }
    m.registry(reg);
    const RegistryKey key(platform::kHkeyCurrentUser, kKey);
    ASSERT_TRUE(key.isOpen());
    for (const auto& c : cases)
        for (const char* prefix : {"Sz", "Expand"}) {
            const std::string name = valueName(prefix, c);
            EXPECT_EQ(readRegString(platform::kHkeyCurrentUser, kKey, name), text(c.textUnits) + c.shown) << name;
            EXPECT_EQ(readRegString(key, utf8ToWide(name).c_str()), text(c.textUnits) + c.shown) << name;
        }
}

TEST(ReadRegString, ExpandsWithTheMachinesEnvironment) {
    FixtureMachine m("Alice");
    m.setting("environment", "TOOLS", "D:\\Tools");
    m.registry(R"([HKEY_CURRENT_USER\Software\Test]
"Where"=hex(2):25,00,54,00,4f,00,4f,00,4c,00,53,00,25,00,5c,00,25,00,55,00,53,00,45,00,52,00,4e,00,41,00,4d,00,45,00,25,00,00,00
)");
    EXPECT_EQ(readRegString(platform::kHkeyCurrentUser, kKey, "Where"), "D:\\Tools\\Alice");
}

TEST(ReadRegDword, OnlyDwordValues) {
    FixtureMachine m;
    m.registry(R"([HKEY_CURRENT_USER\Software\Test]
"Dword"=dword:ffffffff
"Small"=dword:00000001
"Qword"=hex(b):01,00,00,00,00,00,00,00
"Sz"="1"
"Short"=hex(4):05,00
)");
    struct Case {
        const char* value;
        std::uint32_t expected;
    } cases[] = {{"Dword", 0xFFFFFFFFu}, {"Small", 1}, {"Qword", 0}, {"Sz", 0}, {"Short", 5}, {"Missing", 0}};
    const RegistryKey key(platform::kHkeyCurrentUser, kKey);
    for (const auto& c : cases) {
        EXPECT_EQ(readRegDword(platform::kHkeyCurrentUser, kKey, c.value), c.expected) << c.value;
        EXPECT_EQ(readRegDword(key, utf8ToWide(c.value).c_str()), c.expected) << c.value;
    }
    EXPECT_EQ(readRegDword(RegistryKey(platform::kHkeyCurrentUser, "Software\\Nope"), L"Dword"), 0u);
}
