// The registry readers on the real registry, where a writer may store any
// byte count for a string, whole UTF-16 units or not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/registry_read.h"
#include "engine/text_conversion.h"
#include "tests/windows/windows_machine.h"

namespace {

std::wstring pattern(size_t units) {
    std::wstring s;
    for (size_t i = 0; i < units; ++i) s += static_cast<wchar_t>(L'a' + i % 26);
    return s;
}

}  // namespace

// Installers often store a byte count that is not whole units: such values
// read as their text, short and long ones alike (past the first read's buffer
// of 510 bytes too), by key path and through an open key. An odd count ends
// with a lone byte, which Windows reads as one more character whose high byte
// is zero: after the text's NUL it is not shown, right after the text it ends
// the text ("...-EN" and "D" read "...-END").
TEST(WindowsReadRegString, OddAndEvenByteCountsReadAsTheirText) {
    struct Case {
        DWORD bytes;
        size_t textUnits;
        BYTE last;             // the lone last byte of an odd count
        const wchar_t* shown;  // what it adds to the text
    } cases[] = {
        {13, 5, 'z', L""},     {509, 253, 'z', L""}, {511, 254, 'z', L""},   // text, NUL, one more byte
        {603, 300, 'z', L""},  {4001, 1999, 'z', L""},
        {13, 6, 'D', L"D"},    {3, 1, 'D', L"D"},    {511, 255, 'z', L"z"},  // text, one more byte
        {513, 256, 'z', L"z"}, {603, 301, 'z', L"z"},
        {7, 3, 0xE9, L"\u00E9"},
        {510, 254, 0, L""},    {512, 255, 0, L""},   {602, 300, 0, L""},     // text, NUL
    };
    auto valueName = [](const wchar_t* prefix, const Case& c) {
        return prefix + std::to_wstring(c.bytes) + L"_" + std::to_wstring(c.textUnits) + L"_" + std::to_wstring(c.last);
    };
    const std::wstring subKey = winmachine::scratchKey() + L"\\OddStrings";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& c : cases)
        for (DWORD type : {DWORD(REG_SZ), DWORD(REG_EXPAND_SZ)}) {
            const std::wstring name = valueName(type == REG_SZ ? L"Sz" : L"Expand", c);
            // Zeros after the data, so that Windows finds no uncounted
            // terminator to add: the count stays as given.
            std::vector<BYTE> data(c.bytes + 4, 0);
            const std::wstring text = pattern(c.textUnits);
            std::memcpy(data.data(), text.data(), text.size() * sizeof(wchar_t));
            if (c.bytes % 2) data[c.bytes - 1] = c.last;
            ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, data.data(), c.bytes), ERROR_SUCCESS);
            DWORD storedType = 0, stored = 0;
            ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, &storedType, nullptr, &stored), ERROR_SUCCESS);
            ASSERT_EQ(stored, c.bytes) << "Windows kept another byte count for " << wideToUtf8(name);
        }
    RegCloseKey(key);

    const std::string path = wideToUtf8(subKey);
    const RegistryKey open(platform::kHkeyCurrentUser, path);
    ASSERT_TRUE(open.isOpen());
    for (const auto& c : cases)
        for (const wchar_t* prefix : {L"Sz", L"Expand"}) {
            const std::wstring name = valueName(prefix, c);
            const std::string expected = wideToUtf8(pattern(c.textUnits) + c.shown);
            EXPECT_EQ(readRegString(platform::kHkeyCurrentUser, path, wideToUtf8(name)), expected) << wideToUtf8(name);
            EXPECT_EQ(readRegString(open, name.c_str()), expected) << wideToUtf8(name);
        }
}
