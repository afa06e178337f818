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
// of 510 bytes too), by key path and through an open key. Odd counts end with
// a garbage byte; the text is followed by its NUL unless its last byte stands
// right after it.
TEST(WindowsReadRegString, OddAndEvenByteCountsReadAsTheirText) {
    struct Case {
        DWORD bytes;
        size_t textUnits;
    } cases[] = {
        {13, 5}, {509, 253}, {511, 254}, {603, 300}, {4001, 1999},  // text, NUL, one more byte
        {511, 255}, {603, 301},                                      // text, one more byte
        {510, 254}, {512, 255}, {602, 300},                          // text, NUL
    };
    const std::wstring subKey = winmachine::scratchKey() + L"\\OddStrings";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& c : cases)
        for (DWORD type : {DWORD(REG_SZ), DWORD(REG_EXPAND_SZ)}) {
            const std::wstring name = (type == REG_SZ ? L"Sz" : L"Expand") + std::to_wstring(c.bytes) + L"_" +
                                      std::to_wstring(c.textUnits);
            // Zeros after the data, so that Windows finds no uncounted
            // terminator to add: the count stays as given.
            std::vector<BYTE> data(c.bytes + 4, 0);
            const std::wstring text = pattern(c.textUnits);
            std::memcpy(data.data(), text.data(), text.size() * sizeof(wchar_t));
            if (c.bytes % 2) data[c.bytes - 1] = 'z';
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
        for (const char* prefix : {"Sz", "Expand"}) {
            const std::string name = prefix + std::to_string(c.bytes) + "_" + std::to_string(c.textUnits);
            const std::string expected = wideToUtf8(pattern(c.textUnits));
            EXPECT_EQ(readRegString(platform::kHkeyCurrentUser, path, name), expected) << name;
            EXPECT_EQ(readRegString(open, utf8ToWide(name).c_str()), expected) << name;
        }
}
