// What the registry functions promise, on every backend.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/platform/contract_support.h"

using namespace platform;

namespace {

// Scratch key in the current user's hive. The fixture makes and removes everything under it.
const std::wstring kBase = contract::scratchKey();

// Gives each test a fresh key, kBase\Key, opened with full access in key_. Tests write through
// that handle and open further handles to the same path by name.
class RegistryContract : public ::testing::Test {
protected:
    void SetUp() override {
        // The tree is deleted first so that leftovers of an interrupted run cannot reach this
        // test. Its result is ignored because on a clean machine the key is missing.
        regDeleteTree(kHkeyCurrentUser, kBase);
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // against a handle that was never opened.
        ASSERT_EQ(regCreateKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyAllAccess, &key_), kErrorSuccess);
    }
    void TearDown() override {
        // The handle is closed before the tree goes. Deleting the whole scratch tree also removes
        // any subkeys a test made under Key.
        regCloseKey(key_);
        regDeleteTree(kHkeyCurrentUser, kBase);
    }
    // Stores text as a string value whose size counts the terminating NUL: for L"abc" that is (3 +
    // 1) * sizeof(wchar_t) bytes. The type defaults to a plain string but can be set to the
    // expanding kind.
    void setString(const std::wstring& name, const std::wstring& text, std::uint32_t type = kRegSz) {
        ASSERT_EQ(regSetValue(key_, name, type, text.c_str(),
                              static_cast<std::uint32_t>((text.size() + 1) * sizeof(wchar_t))),
                  kErrorSuccess);
    }
    // Handle to kBase\Key, filled by SetUp and closed by TearDown.
    RegHandle key_ = 0;
};

// Collects a key's subkey names by enumerating indexes 0, 1, 2 and so on until the backend answers
// kErrorNoMoreItems. units goes in as the buffer's capacity of 256 and comes back as the name's
// length, so each name is built from that count rather than from a terminator. Any other answer is
// recorded as a failure and ends the loop, so a broken backend cannot keep it running.
std::vector<std::wstring> subkeys(RegHandle key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (std::uint32_t i = 0;; ++i) {
        // Reset on every pass, because the previous call replaced it with a name length.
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

// A caller asks for the size first with a null buffer, then reads into a buffer of that size. The
// lowercase name in the first query shows that value names match without regard to case.
TEST_F(RegistryContract, StringValueQueriedInTwoCalls) {
    setString(L"DisplayName", L"Seven Zip \u4E03");
    std::uint32_t type = 0, bytes = 0;
    ASSERT_EQ(regQueryValue(key_, L"displayname", &type, nullptr, &bytes), kErrorSuccess);
    EXPECT_EQ(type, kRegSz);
    // Ten ASCII characters, one non-ASCII character and the NUL make 12 units.
    EXPECT_EQ(bytes, 12 * sizeof(wchar_t));

    std::vector<wchar_t> small(3);
    std::uint32_t smallBytes = 3 * sizeof(wchar_t);
    // A three-unit buffer is too small. The call answers kErrorMoreData and writes the full
    // required size into smallBytes, which must equal the size from the first query.
    EXPECT_EQ(regQueryValue(key_, L"DisplayName", &type, small.data(), &smallBytes), kErrorMoreData);
    EXPECT_EQ(smallBytes, bytes);

    // bytes / sizeof(wchar_t) turns the answered byte count back into 12 units: room for the text
    // and its NUL.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t));
    ASSERT_EQ(regQueryValue(key_, L"DisplayName", &type, buffer.data(), &bytes), kErrorSuccess);
    EXPECT_EQ(std::wstring(buffer.data()), L"Seven Zip \u4E03");
}

// A value name given as a string or as a NUL-terminated pointer reads the
// same value; an empty name and a null pointer read the default value.
TEST_F(RegistryContract, ValueNamesAsStringsOrPointers) {
    setString(L"", L"default");
    setString(L"Named", L"named");
    // Generic lambda: the name reaches regQueryValue once as std::wstring and once as a wchar_t
    // pointer, depending on the argument. A failing call turns into "error N", so the expectation
    // message shows the code.
    auto read = [&](auto name) {
        wchar_t buffer[32] = {};
        // The buffer starts zeroed and only short values are read into it, so the text read stays
        // NUL-terminated.
        std::uint32_t type = 0, bytes = sizeof buffer;
        const long r = regQueryValue(key_, name, &type, buffer, &bytes);
        return r == kErrorSuccess ? std::wstring(buffer) : L"error " + std::to_wstring(r);
    };
    EXPECT_EQ(read(std::wstring(L"named")), L"named");
    EXPECT_EQ(read(static_cast<const wchar_t*>(L"NAMED")), L"named");
    EXPECT_EQ(read(std::wstring()), L"default");
    EXPECT_EQ(read(static_cast<const wchar_t*>(L"")), L"default");
    // A null pointer must behave like an empty name and reach the default value stored with L""
    // above.
    EXPECT_EQ(read(static_cast<const wchar_t*>(nullptr)), L"default");
    // A name that does not exist must fail, and the lambda's message must carry code 2.
    EXPECT_EQ(read(static_cast<const wchar_t*>(L"Missing")), L"error 2");
}

// Writes one value of each type, then reads each back into a 64-byte buffer. Each must come back
// with the same type, the same byte count and the same bytes.
TEST_F(RegistryContract, EveryValueTypeKeepsItsBytes) {
    const std::uint8_t binary[] = {0, 1, 2, 0xFE, 0xFF};
    const std::uint32_t dword = 0x12345678;
    const std::uint64_t qword = 0x0102030405060708ULL;
    // The literal adds its own NUL after the last written one, so sizeof multi covers
    // "one\0two\0\0": nine units ending in the double terminator of a multi-string list.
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
    // Copies of the strings setString stored, kept alive through the loop so the cases can point
    // at their bytes.
    const std::wstring expand = L"%SystemRoot%\\x";
    const std::wstring def = L"default";
    for (const Case& c : std::vector<Case>{
             {L"Bin", kRegBinary, binary, sizeof binary},
             {L"Dword", kRegDword, &dword, sizeof dword},
             {L"Qword", kRegQword, &qword, sizeof qword},
             {L"Multi", kRegMultiSz, multi, sizeof multi},
             {L"Expand", kRegExpandSz, expand.c_str(), static_cast<std::uint32_t>((expand.size() + 1) * sizeof(wchar_t))},
             {L"", kRegSz, def.c_str(), static_cast<std::uint32_t>((def.size() + 1) * sizeof(wchar_t))}}) {
        // Narrows the wide name to bytes for gtest's trace, so a failure names its case. The
        // default value shows as an empty trace.
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        // size goes in as the buffer's 64 bytes and comes back as the stored length.
        std::uint32_t type = 0, size = 64;
        std::uint8_t buffer[64] = {};
        ASSERT_EQ(regQueryValue(key_, c.name, &type, buffer, &size), kErrorSuccess);
        EXPECT_EQ(type, c.type);
        // ASSERT rather than EXPECT: with a wrong size, the memcmp below would compare the wrong
        // span.
        ASSERT_EQ(size, c.size);
        EXPECT_EQ(std::memcmp(buffer, c.data, size), 0);
    }
}

TEST_F(RegistryContract, StringStoredWithoutTerminator) {
    // Only the counted units are stored when the memory after them is no NUL.
    const std::wstring text = L"abcd";
    // The unit after "abc" in memory is 'd', not NUL, so no terminator is added and the stored
    // size stays at the three counted units. In the next test a NUL follows instead.
    ASSERT_EQ(regSetValue(key_, L"Raw", kRegSz, text.data(), 3 * sizeof(wchar_t)), kErrorSuccess);
    std::uint32_t type = 0, bytes = 0;
    ASSERT_EQ(regQueryValue(key_, L"Raw", &type, nullptr, &bytes), kErrorSuccess);
    EXPECT_EQ(bytes, 3 * sizeof(wchar_t));
}

TEST_F(RegistryContract, StringOfAnOddByteCountKeepsItsCountAndItsLastByte) {
    // Text and the low byte of one more unit, after the text's NUL or right
    // after the text, as installers that count wrongly store it: the count
    // stays as given, is answered again when a buffer is too small by one
    // byte, and the data reads back whole. The lone byte lands as the low byte
    // of the unit after the whole ones, so a zeroed buffer holds it as one
    // more character.
    struct Case {
        std::wstring text;
        std::uint32_t units;  // whole units stored before the lone byte
    } cases[] = {
        {std::wstring(300, L'x') + L'\0' + L'z' + L'\0', 301},
        {std::wstring(300, L'x') + L'z' + L'\0', 300},
    };
    // Both string types take the same path. Each pass overwrites the same value name, so every
    // pass replaces what the previous one stored.
    for (const auto& c : cases)
        for (std::uint32_t type : {kRegSz, kRegExpandSz}) {
            // First case: 301 whole units (300 x's and the NUL) plus one byte of 'z'. Second case:
            // the 300 x's plus one byte of 'z'. Either way the byte count is odd.
            const auto given = static_cast<std::uint32_t>(c.units * sizeof(wchar_t) + 1);
            ASSERT_EQ(regSetValue(key_, L"Odd", type, c.text.data(), given), kErrorSuccess);
            std::uint32_t seenType = 0, bytes = 0;
            ASSERT_EQ(regQueryValue(key_, L"Odd", &seenType, nullptr, &bytes), kErrorSuccess);
            EXPECT_EQ(seenType, type);
            EXPECT_EQ(bytes, given);
            // One unit more than needed, filled with 0xEE, so any write past the answered size
            // shows up in the check below.
            std::vector<std::uint8_t> buffer(given + sizeof(wchar_t), 0xEE);
            // One byte short of the stored size must fail and answer the full odd size again, not
            // a size rounded to whole units.
            bytes = given - 1;
            EXPECT_EQ(regQueryValue(key_, L"Odd", &seenType, buffer.data(), &bytes), kErrorMoreData);
            EXPECT_EQ(bytes, given);
            // bytes now holds the answered size, so the buffer is offered exactly that many bytes.
            ASSERT_EQ(regQueryValue(key_, L"Odd", &seenType, buffer.data(), &bytes), kErrorSuccess);
            EXPECT_EQ(bytes, given);
            EXPECT_EQ(std::memcmp(buffer.data(), c.text.data(), given), 0);
            EXPECT_EQ(buffer[given], 0xEE) << "nothing is written past the answered size";

            // Room for the whole units, the unit that receives the lone byte, and one more unit
            // that must stay NUL.
            std::vector<wchar_t> zeroed(c.units + 2, L'\0');
            bytes = static_cast<std::uint32_t>(zeroed.size() * sizeof(wchar_t));
            ASSERT_EQ(regQueryValue(key_, L"Odd", &seenType, zeroed.data(), &bytes), kErrorSuccess);
            EXPECT_EQ(zeroed[c.units], L'z');
            EXPECT_EQ(zeroed[c.units + 1], L'\0');
        }
}

TEST_F(RegistryContract, UncountedTerminatorIsAddedWhenItFollows) {
    // RegSetValueExW counts a terminator that the caller left out of the size
    // when it follows the text in memory.
    const std::wstring text = L"abc";
    // c_str() guarantees a NUL right after "abc", so the three counted units must be stored as
    // four.
    ASSERT_EQ(regSetValue(key_, L"Raw", kRegSz, text.c_str(), 3 * sizeof(wchar_t)), kErrorSuccess);
    std::uint32_t type = 0, bytes = 0;
    ASSERT_EQ(regQueryValue(key_, L"Raw", &type, nullptr, &bytes), kErrorSuccess);
    EXPECT_EQ(bytes, 4 * sizeof(wchar_t));
    // Binary data is stored exactly as counted: the zeros after 'a' and 'b' are not taken in, so
    // the size stays 2.
    const std::uint8_t binary[] = {'a', 'b', 0, 0};
    ASSERT_EQ(regSetValue(key_, L"Bin", kRegBinary, binary, 2), kErrorSuccess);
    ASSERT_EQ(regQueryValue(key_, L"Bin", &type, nullptr, &bytes), kErrorSuccess);
    EXPECT_EQ(bytes, 2u);
}

// Opening a key, querying a value, deleting a key alone and deleting a tree must each report a
// target that was never made as kErrorFileNotFound.
TEST_F(RegistryContract, MissingKeysAndValues) {
    RegHandle other = 0;
    EXPECT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Nope", kKeyRead, &other), kErrorFileNotFound);
    std::uint32_t type = 0, bytes = 0;
    EXPECT_EQ(regQueryValue(key_, L"Nope", &type, nullptr, &bytes), kErrorFileNotFound);
    EXPECT_EQ(regDeleteKey(kHkeyCurrentUser, kBase + L"\\Nope"), kErrorFileNotFound);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, kBase + L"\\Nope"), kErrorFileNotFound);
}

// Creates a key in mixed case and opens it by a path whose case differs at two levels. Enumeration
// must still return the spelling it was created with.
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

// The children are created in an order that is neither alphabetical nor grouped by case. Only a
// case-insensitive sort gives Alpha, beta, Delta, gamma.
TEST_F(RegistryContract, SubkeysEnumerateInNameOrderIgnoringCase) {
    for (const wchar_t* name : {L"beta", L"Alpha", L"gamma", L"Delta"}) {
        RegHandle child = 0;
        ASSERT_EQ(regCreateKey(key_, name, kKeyAllAccess, &child), kErrorSuccess);
        regCloseKey(child);
    }
    RegHandle key = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyRead, &key), kErrorSuccess);
    EXPECT_EQ(subkeys(key), (std::vector<std::wstring>{L"Alpha", L"beta", L"Delta", L"gamma"}));
    // Three units cannot hold "Alpha" and its NUL, so index 0 must answer kErrorMoreData.
    wchar_t tiny[3];
    std::uint32_t units = 3;
    EXPECT_EQ(regEnumKey(key, 0, tiny, &units), kErrorMoreData);
    regCloseKey(key);
}

// regDeleteKey removes only a key without children: A, which holds B, is refused, and then B and A
// go one at a time. regDeleteTree removes T with U and V in one call, and opening T afterwards
// finds nothing.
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

// Index 0 names "First" at the start. Deleting it by a lowercase name shifts "Second" to index 0,
// and index 1 then answers kErrorNoMoreItems. The null data arguments ask for the name and type
// only.
TEST_F(RegistryContract, ValuesEnumerateAndDelete) {
    setString(L"First", L"1");
    setString(L"Second", L"2");
    wchar_t name[32];
    std::uint32_t units = 32, type = 0;
    ASSERT_EQ(regEnumValue(key_, 0, name, &units, &type, nullptr, nullptr), kErrorSuccess);
    EXPECT_EQ(std::wstring(name, units), L"First");
    EXPECT_EQ(regDeleteValue(key_, L"first"), kErrorSuccess);
    // The last call replaced units with a name length, so it is reset to the capacity before each
    // call.
    units = 32;
    ASSERT_EQ(regEnumValue(key_, 0, name, &units, &type, nullptr, nullptr), kErrorSuccess);
    EXPECT_EQ(std::wstring(name, units), L"Second");
    units = 32;
    EXPECT_EQ(regEnumValue(key_, 1, name, &units, &type, nullptr, nullptr), kErrorNoMoreItems);
}

// A handle opened with kKeyRead must not set values, although the fixture's full-access handle to
// the same key can.
TEST_F(RegistryContract, ReadOnlyHandleCannotWrite) {
    RegHandle readOnly = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyRead, &readOnly), kErrorSuccess);
    const std::wstring text = L"x";
    EXPECT_EQ(regSetValue(readOnly, L"V", kRegSz, text.c_str(), 2 * sizeof(wchar_t)), kErrorAccessDenied);
    regCloseKey(readOnly);
}

// A kKeyWrite handle may set a value, but querying values and enumerating values or subkeys
// through it must be denied.
TEST_F(RegistryContract, WriteOnlyHandleCannotRead) {
    setString(L"V", L"x");
    RegHandle writeOnly = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyWrite, &writeOnly), kErrorSuccess);
    std::uint32_t type = 0, bytes = 0;
    EXPECT_EQ(regQueryValue(writeOnly, L"V", &type, nullptr, &bytes), kErrorAccessDenied);
    wchar_t name[32];
    std::uint32_t units = 32;
    EXPECT_EQ(regEnumValue(writeOnly, 0, name, &units, &type, nullptr, nullptr), kErrorAccessDenied);
    units = 32;
    EXPECT_EQ(regEnumKey(writeOnly, 0, name, &units), kErrorAccessDenied);
    const std::wstring text = L"y";
    EXPECT_EQ(regSetValue(writeOnly, L"V", kRegSz, text.c_str(), 2 * sizeof(wchar_t)), kErrorSuccess);
    regCloseKey(writeOnly);
}

// "LongValueName" has 13 characters. units counts the NUL as well, so a capacity of 13 is too
// small and 14 suffices. After the call, units holds 13: the length without the NUL.
TEST_F(RegistryContract, SmallBuffersGiveMoreData) {
    const std::uint32_t dword = 7;
    ASSERT_EQ(regSetValue(key_, L"LongValueName", kRegDword, &dword, sizeof dword), kErrorSuccess);
    std::uint32_t type = 0, bytes = 2;
    std::uint8_t small[2] = {};
    // A four-byte DWORD offered two bytes answers kErrorMoreData along with the required size of
    // 4.
    EXPECT_EQ(regQueryValue(key_, L"LongValueName", &type, small, &bytes), kErrorMoreData);
    EXPECT_EQ(bytes, 4u);

    wchar_t name[13];  // the name's 13 units leave no room for the NUL
    std::uint32_t units = 13;
    EXPECT_EQ(regEnumValue(key_, 0, name, &units, &type, nullptr, nullptr), kErrorMoreData);
    wchar_t fits[14];
    units = 14;
    ASSERT_EQ(regEnumValue(key_, 0, fits, &units, &type, nullptr, nullptr), kErrorSuccess);
    EXPECT_EQ(units, 13u);
    EXPECT_EQ(std::wstring(fits), L"LongValueName");
}

// A second set under a name differing only in case replaces the value. One value remains, carrying
// the new type and the first spelling, "Version".
TEST_F(RegistryContract, SettingAValueAgainReplacesItAndKeepsItsName) {
    setString(L"Version", L"1.0");
    const std::uint32_t dword = 2;
    ASSERT_EQ(regSetValue(key_, L"VERSION", kRegDword, &dword, sizeof dword), kErrorSuccess);
    wchar_t name[32];
    std::uint32_t units = 32, type = 0;
    ASSERT_EQ(regEnumValue(key_, 0, name, &units, &type, nullptr, nullptr), kErrorSuccess);
    EXPECT_EQ(std::wstring(name, units), L"Version");
    EXPECT_EQ(type, kRegDword);
    units = 32;
    EXPECT_EQ(regEnumValue(key_, 1, name, &units, &type, nullptr, nullptr), kErrorNoMoreItems);
}

// The creation order Zeta, alpha, Mid is neither sorted nor reverse-sorted, so a store that sorts
// by name fails here. The loop stops at the first call that does not succeed.
TEST_F(RegistryContract, ValuesEnumerateInTheOrderTheyWereMade) {
    CONTRACT_SKIP_ON_WINE("its registry keeps a key's values sorted by name");
    for (const wchar_t* name : {L"Zeta", L"alpha", L"Mid"}) setString(name, L"x");
    std::vector<std::wstring> names;
    wchar_t name[32];
    for (std::uint32_t i = 0;; ++i) {
        std::uint32_t units = 32, type = 0;
        if (regEnumValue(key_, i, name, &units, &type, nullptr, nullptr) != kErrorSuccess) break;
        names.emplace_back(name, units);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Zeta", L"alpha", L"Mid"}));
}

// regCreateKey on an existing path opens it, here with read access only. The value set through
// key_ is still there, so nothing was recreated.
TEST_F(RegistryContract, CreateKeyOpensAnExistingKey) {
    setString(L"Kept", L"yes");
    RegHandle again = 0;
    ASSERT_EQ(regCreateKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyRead, &again), kErrorSuccess);
    std::uint32_t type = 0, bytes = 0;
    EXPECT_EQ(regQueryValue(again, L"Kept", &type, nullptr, &bytes), kErrorSuccess);
    regCloseKey(again);
}

// An empty subkey opens a second handle to the key itself, which sees the value set through key_.
TEST_F(RegistryContract, OpenWithEmptySubkeyOpensTheSameKey) {
    setString(L"Here", L"yes");
    RegHandle same = 0;
    ASSERT_EQ(regOpenKey(key_, L"", kKeyRead, &same), kErrorSuccess);
    std::uint32_t type = 0, bytes = 0;
    EXPECT_EQ(regQueryValue(same, L"Here", &type, nullptr, &bytes), kErrorSuccess);
    regCloseKey(same);
}

// reader is opened before the value and the subkey exist, and must still see both afterwards.
TEST_F(RegistryContract, OpenHandlesSeeChangesMadeThroughOthers) {
    RegHandle reader = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase + L"\\Key", kKeyRead, &reader), kErrorSuccess);
    setString(L"Later", L"value");
    RegHandle child = 0;
    ASSERT_EQ(regCreateKey(key_, L"Sub", kKeyAllAccess, &child), kErrorSuccess);
    regCloseKey(child);
    std::uint32_t type = 0, bytes = 0;
    EXPECT_EQ(regQueryValue(reader, L"Later", &type, nullptr, &bytes), kErrorSuccess);
    EXPECT_EQ(subkeys(reader), std::vector<std::wstring>{L"Sub"});
    regCloseKey(reader);
}

// The tree is deleted while doomed is still open. A query and a set through that handle must then
// both answer 1018, and the handle is still closed afterwards.
TEST_F(RegistryContract, HandleOfADeletedKeyAnswersKeyDeleted) {
    RegHandle doomed = 0;
    ASSERT_EQ(regCreateKey(key_, L"Doomed", kKeyAllAccess, &doomed), kErrorSuccess);
    ASSERT_EQ(regDeleteTree(key_, L"Doomed"), kErrorSuccess);
    std::uint32_t type = 0, bytes = 0;
    EXPECT_EQ(regQueryValue(doomed, L"x", &type, nullptr, &bytes), 1018);
    const std::wstring text = L"x";
    EXPECT_EQ(regSetValue(doomed, L"x", kRegSz, text.c_str(), 2 * sizeof(wchar_t)), 1018);
    regCloseKey(doomed);
}

// An empty subkey and a lone backslash are both rejected, so neither call can delete the key the
// handle refers to. The value read at the end shows the key survived.
TEST_F(RegistryContract, DeletionsRefuseAnEmptySubkey) {
    setString(L"Survives", L"yes");
    EXPECT_EQ(regDeleteTree(key_, L""), kErrorInvalidParameter);
    EXPECT_EQ(regDeleteTree(key_, L"\\"), kErrorInvalidParameter);
    EXPECT_EQ(regDeleteKey(key_, L""), kErrorInvalidParameter);
    std::uint32_t type = 0, bytes = 0;
    EXPECT_EQ(regQueryValue(key_, L"Survives", &type, nullptr, &bytes), kErrorSuccess);
}

// Deletion paths may be relative to an open handle. Deleting "Rel" also removes "Rel\Deep",
// leaving key_ without subkeys.
TEST_F(RegistryContract, RelativeDeletionsAndDeleteValueOfMissingName) {
    RegHandle child = 0;
    ASSERT_EQ(regCreateKey(key_, L"Rel\\Deep", kKeyAllAccess, &child), kErrorSuccess);
    regCloseKey(child);
    EXPECT_EQ(regDeleteTree(key_, L"Rel"), kErrorSuccess);
    EXPECT_EQ(subkeys(key_), std::vector<std::wstring>{});
    EXPECT_EQ(regDeleteValue(key_, L"NoSuchValue"), kErrorFileNotFound);
}

// The first close releases the handle, and the second must answer kErrorInvalidHandle. Closing the
// predefined current-user root must answer success.
TEST_F(RegistryContract, ClosingTwiceGivesInvalidHandle) {
    RegHandle once = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, kBase, kKeyRead, &once), kErrorSuccess);
    EXPECT_EQ(regCloseKey(once), kErrorSuccess);
    EXPECT_EQ(regCloseKey(once), kErrorInvalidHandle);
    EXPECT_EQ(regCloseKey(kHkeyCurrentUser), kErrorSuccess);
}

// A 255-character key name is accepted; one character more must fail with any error.
TEST_F(RegistryContract, KeyNamesUpTo255Characters) {
    CONTRACT_SKIP_ON_WINE("Wine takes key names of 256 characters");
    RegHandle sub = 0;
    ASSERT_EQ(regCreateKey(key_, std::wstring(255, L'k'), kKeyAllAccess, &sub), kErrorSuccess);
    regCloseKey(sub);
    EXPECT_NE(regCreateKey(key_, std::wstring(256, L'k'), kKeyAllAccess, &sub), kErrorSuccess);
}

// A 16383-character value name is accepted and one of 16384 is refused. A name with CR, LF, tab
// and a control character is stored whole, so "line", the part before the break, names nothing.
TEST_F(RegistryContract, ValueNamesUpToTheirLimitWithControlCharacters) {
    const std::uint32_t one = 1;
    EXPECT_EQ(regSetValue(key_, std::wstring(16383, L'v'), kRegDword, &one, sizeof one), kErrorSuccess);
    EXPECT_NE(regSetValue(key_, std::wstring(16384, L'v'), kRegDword, &one, sizeof one), kErrorSuccess);

    const std::wstring odd = L"line\r\nbreak\ttab\x01";
    ASSERT_EQ(regSetValue(key_, odd, kRegDword, &one, sizeof one), kErrorSuccess);
    std::uint32_t value = 0, type = 0, bytes = sizeof value;
    EXPECT_EQ(regQueryValue(key_, odd, &type, &value, &bytes), kErrorSuccess);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(regQueryValue(key_, L"line", &type, &value, &bytes), kErrorFileNotFound);
}
