// What the registry functions promise, on every backend.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry.h"

using namespace platform;

namespace {

const std::wstring kBase = L"Software\\TalvoranContract";

class RegistryContract : public ::testing::Test {
protected:
    void SetUp() override {
        regDeleteTree(kHkeyCurrentUser, kBase);
        ASSERT_EQ(regCreateKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyAllAccess, &key_), kErrorSuccess);
    }
    void TearDown() override {
        regCloseKey(key_);
        regDeleteTree(kHkeyCurrentUser, kBase);
    }
    void setString(const std::wstring& name, const std::wstring& text, std::uint32_t type = kRegSz) {
        ASSERT_EQ(regSetValue(key_, name, type, text.c_str(),
                              static_cast<std::uint32_t>((text.size() + 1) * sizeof(wchar_t))),
                  kErrorSuccess);
    }
    RegHandle key_ = 0;
};

std::vector<std::wstring> subkeys(RegHandle key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (std::uint32_t i = 0;; ++i) {
        std::uint32_t units = 256;
        long r = regEnumKey(key, i, name, &units);
        if (r == kErrorNoMoreItems) break;
        EXPECT_EQ(r, kErrorSuccess);
        if (r != kErrorSuccess) break;
        names.emplace_back(name, units);
    }
    return names;
}

}  // namespace

TEST_F(RegistryContract, StringValueQueriedInTwoCalls) {
    setString(L"DisplayName", L"Seven Zip \u4E03");
    std::uint32_t type = 0, bytes = 0;
    ASSERT_EQ(regQueryValue(key_, L"displayname", &type, nullptr, &bytes), kErrorSuccess);
    EXPECT_EQ(type, kRegSz);
    EXPECT_EQ(bytes, 12 * sizeof(wchar_t));

    std::vector<wchar_t> small(3);
    std::uint32_t smallBytes = 3 * sizeof(wchar_t);
    EXPECT_EQ(regQueryValue(key_, L"DisplayName", &type, small.data(), &smallBytes), kErrorMoreData);
    EXPECT_EQ(smallBytes, bytes);

    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t));
    ASSERT_EQ(regQueryValue(key_, L"DisplayName", &type, buffer.data(), &bytes), kErrorSuccess);
    EXPECT_EQ(std::wstring(buffer.data()), L"Seven Zip \u4E03");
}

TEST_F(RegistryContract, EveryValueTypeKeepsItsBytes) {
    const std::uint8_t binary[] = {0, 1, 2, 0xFE, 0xFF};
    const std::uint32_t dword = 0x12345678;
    const std::uint64_t qword = 0x0102030405060708ULL;
    const wchar_t multi[] = L"one\0two\0";
    ASSERT_EQ(regSetValue(key_, L"Bin", kRegBinary, binary, sizeof binary), kErrorSuccess);
    ASSERT_EQ(regSetValue(key_, L"Dword", kRegDword, &dword, sizeof dword), kErrorSuccess);
    ASSERT_EQ(regSetValue(key_, L"Qword", kRegQword, &qword, sizeof qword), kErrorSuccess);
    ASSERT_EQ(regSetValue(key_, L"Multi", kRegMultiSz, multi, sizeof multi), kErrorSuccess);
    setString(L"Expand", L"%SystemRoot%\\x", kRegExpandSz);
    setString(L"", L"default");

    struct Case {
        const wchar_t* name;
        std::uint32_t type;
        const void* data;
        std::uint32_t size;
    };
    const std::wstring expand = L"%SystemRoot%\\x";
    const std::wstring def = L"default";
    for (const Case& c : std::vector<Case>{
             {L"Bin", kRegBinary, binary, sizeof binary},
             {L"Dword", kRegDword, &dword, sizeof dword},
             {L"Qword", kRegQword, &qword, sizeof qword},
             {L"Multi", kRegMultiSz, multi, sizeof multi},
             {L"Expand", kRegExpandSz, expand.c_str(), static_cast<std::uint32_t>((expand.size() + 1) * sizeof(wchar_t))},
             {L"", kRegSz, def.c_str(), static_cast<std::uint32_t>((def.size() + 1) * sizeof(wchar_t))}}) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        std::uint32_t type = 0, size = 64;
        std::uint8_t buffer[64] = {};
        ASSERT_EQ(regQueryValue(key_, c.name, &type, buffer, &size), kErrorSuccess);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.size);
        EXPECT_EQ(std::memcmp(buffer, c.data, size), 0);
    }
}

TEST_F(RegistryContract, StringStoredWithoutTerminator) {
    const std::wstring text = L"abc";
    ASSERT_EQ(regSetValue(key_, L"Raw", kRegSz, text.data(), 3 * sizeof(wchar_t)), kErrorSuccess);
    std::uint32_t type = 0, bytes = 0;
    ASSERT_EQ(regQueryValue(key_, L"Raw", &type, nullptr, &bytes), kErrorSuccess);
    EXPECT_EQ(bytes, 3 * sizeof(wchar_t));
}

TEST_F(RegistryContract, MissingKeysAndValues) {
    RegHandle other = 0;
    EXPECT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Nope", kKeyRead, &other), kErrorFileNotFound);
    std::uint32_t type = 0, bytes = 0;
    EXPECT_EQ(regQueryValue(key_, L"Nope", &type, nullptr, &bytes), kErrorFileNotFound);
    EXPECT_EQ(regDeleteKey(kHkeyCurrentUser, kBase + L"\\Nope"), kErrorFileNotFound);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, kBase + L"\\Nope"), kErrorFileNotFound);
}

TEST_F(RegistryContract, NamesIgnoreCaseAndKeepTheirCase) {
    RegHandle child = 0;
    ASSERT_EQ(regCreateKey(kHkeyCurrentUser, kBase + L"\\Key\\MixedCase", kKeyAllAccess, &child), kErrorSuccess);
    regCloseKey(child);
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\KEY\\mixedcase", kKeyRead, &child), kErrorSuccess);
    regCloseKey(child);
    RegHandle key = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyRead, &key), kErrorSuccess);
    EXPECT_EQ(subkeys(key), std::vector<std::wstring>{L"MixedCase"});
    regCloseKey(key);
}

TEST_F(RegistryContract, SubkeysEnumerateInNameOrderIgnoringCase) {
    for (const wchar_t* name : {L"beta", L"Alpha", L"gamma", L"Delta"}) {
        RegHandle child = 0;
        ASSERT_EQ(regCreateKey(key_, name, kKeyAllAccess, &child), kErrorSuccess);
        regCloseKey(child);
    }
    RegHandle key = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyRead, &key), kErrorSuccess);
    EXPECT_EQ(subkeys(key), (std::vector<std::wstring>{L"Alpha", L"beta", L"Delta", L"gamma"}));
    wchar_t tiny[3];
    std::uint32_t units = 3;
    EXPECT_EQ(regEnumKey(key, 0, tiny, &units), kErrorMoreData);
    regCloseKey(key);
}

TEST_F(RegistryContract, DeleteKeyAloneRefusesSubkeysDeleteTreeDoesNot) {
    RegHandle child = 0;
    ASSERT_EQ(regCreateKey(kHkeyCurrentUser, kBase + L"\\Key\\A\\B", kKeyAllAccess, &child), kErrorSuccess);
    regCloseKey(child);
    EXPECT_EQ(regDeleteKey(kHkeyCurrentUser, kBase + L"\\Key\\A"), kErrorAccessDenied);
    EXPECT_EQ(regDeleteKey(kHkeyCurrentUser, kBase + L"\\Key\\A\\B"), kErrorSuccess);
    EXPECT_EQ(regDeleteKey(kHkeyCurrentUser, kBase + L"\\Key\\A"), kErrorSuccess);

    ASSERT_EQ(regCreateKey(kHkeyCurrentUser, kBase + L"\\Key\\T\\U\\V", kKeyAllAccess, &child), kErrorSuccess);
    regCloseKey(child);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, kBase + L"\\Key\\T"), kErrorSuccess);
    EXPECT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Key\\T", kKeyRead, &child), kErrorFileNotFound);
}

TEST_F(RegistryContract, ValuesEnumerateAndDelete) {
    setString(L"First", L"1");
    setString(L"Second", L"2");
    wchar_t name[32];
    std::uint32_t units = 32, type = 0;
    ASSERT_EQ(regEnumValue(key_, 0, name, &units, &type, nullptr, nullptr), kErrorSuccess);
    EXPECT_EQ(std::wstring(name, units), L"First");
    EXPECT_EQ(regDeleteValue(key_, L"first"), kErrorSuccess);
    units = 32;
    ASSERT_EQ(regEnumValue(key_, 0, name, &units, &type, nullptr, nullptr), kErrorSuccess);
    EXPECT_EQ(std::wstring(name, units), L"Second");
    units = 32;
    EXPECT_EQ(regEnumValue(key_, 1, name, &units, &type, nullptr, nullptr), kErrorNoMoreItems);
}

TEST_F(RegistryContract, ReadOnlyHandleCannotWrite) {
    RegHandle readOnly = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyRead, &readOnly), kErrorSuccess);
    const std::wstring text = L"x";
    EXPECT_EQ(regSetValue(readOnly, L"V", kRegSz, text.c_str(), 2 * sizeof(wchar_t)), kErrorAccessDenied);
    regCloseKey(readOnly);
}
