// The hosted machine's hive files: format, damage, and several writers.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/hosted/hive.h"
#include "platform/registry.h"
#include "tests/support/fixture_machine.h"

using namespace platform;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

long setDword(const std::wstring& key, const std::wstring& name, std::uint32_t value) {
    RegHandle h = 0;
    long r = regCreateKey(kHkeyCurrentUser, key, kKeyAllAccess, &h);
    if (r != kErrorSuccess) return r;
    r = regSetValue(h, name, kRegDword, &value, sizeof value);
    regCloseKey(h);
    return r;
}

std::uint32_t getDword(const std::wstring& key, const std::wstring& name) {
    RegHandle h = 0;
    if (regOpenKey(kHkeyCurrentUser, key, kKeyRead, &h) != kErrorSuccess) return 0xDEAD;
    std::uint32_t v = 0, type = 0, size = 4;
    long r = regQueryValue(h, name, &type, &v, &size);
    regCloseKey(h);
    return r == kErrorSuccess ? v : 0xDEAD;
}

}  // namespace

TEST(HiveFile, FormatRoundTripsEveryTypeByteForByte) {
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\A]\r\n"
        "@=\"default\"\r\n"
        "\"Quote\"=\"say \\\"hi\\\" C:\\\\x\"\r\n"
        "\"Chinese\"=\"\xE5\xBE\xAE\xE4\xBF\xA1\"\r\n"
        "\"Dword\"=dword:0000002a\r\n"
        "\"Bin\"=hex:00,01,ff\r\n"
        "\"Empty\"=hex:\r\n"
        "\"Exp\"=hex(2):25,00,41,00,25,00,00,00\r\n"
        "\"Multi\"=hex(7):61,00,00,00,00,00\r\n"
        "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
        "\"NoNul\"=hex(1):61,00\r\n"
        "\"Odd\"=hex(1):61,00,62\r\n"
        "\"Type99\"=hex(63):07\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\A\\Empty Key]\r\n\r\n";
    auto parsed = hosted::parseHive(text, L"HKEY_CURRENT_USER");
    ASSERT_TRUE(std::holds_alternative<hosted::Hive>(parsed)) << std::get<hosted::ParseError>(parsed).message;
    const auto& hive = std::get<hosted::Hive>(parsed);
    std::string formatted = hosted::formatHive(hive);
    // Parents are written as sections of their own; apart from that the text is kept.
    EXPECT_NE(formatted.find(text.substr(text.find("[HKEY_CURRENT_USER\\Software\\A]"))), std::string::npos)
        << formatted;
    auto again = hosted::parseHive(formatted, L"HKEY_CURRENT_USER");
    ASSERT_TRUE(std::holds_alternative<hosted::Hive>(again));
    EXPECT_EQ(hosted::formatHive(std::get<hosted::Hive>(again)), formatted);
}

TEST(HiveFile, LongHexValuesWrapAndReadBack) {
    hosted::Hive hive;
    hive.rootName = L"HKEY_CURRENT_USER";
    hive.root = std::make_unique<hosted::RegNode>();
    hive.root->addChild(L"K")->setValue({L"Big", 3, std::vector<std::uint8_t>(300, 0xAB)});
    std::string text = hosted::formatHive(hive);
    EXPECT_NE(text.find(",\\\r\n  ab"), std::string::npos);
    auto parsed = hosted::parseHive(text, L"HKEY_CURRENT_USER");
    ASSERT_TRUE(std::holds_alternative<hosted::Hive>(parsed));
    EXPECT_EQ(std::get<hosted::Hive>(parsed).find(L"k")->value(L"big")->data.size(), 300u);
}

TEST(HiveFile, DamageIsReportedWithItsLine) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"garbage\r\n", 1},
        {"Windows Registry Editor Version 5.00\r\n\"v\"=\"x\"\r\n", 2},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\X]\r\n", 2},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\X]\r\n\"v\"=dword:xyz\r\n", 3},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\X]\r\n\"v\"=\"open\r\n", 3},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\X]\r\n\"v\"=hex:1,zz\r\n", 3},
        {"Windows Registry Editor Version 5.00\r\n[-HKEY_CURRENT_USER\\X]\r\n", 2},
    };
    for (const auto& c : cases) {
        auto parsed = hosted::parseHive(c.text, L"HKEY_CURRENT_USER");
        ASSERT_TRUE(std::holds_alternative<hosted::ParseError>(parsed)) << c.text;
        EXPECT_EQ(std::get<hosted::ParseError>(parsed).line, c.line) << c.text;
    }
}

TEST(HostedRegistry, DamagedHiveIsNeverOverwritten) {
    FixtureMachine m;
    m.registry("[HKEY_CURRENT_USER\\Software\\Keep]\n\"A\"=\"1\"\n");
    const auto file = m.root() / "registry" / "HKCU.reg";
    {
        std::ofstream out(file, std::ios::app);
        out << "\"broken\"=dword:\n";
    }
    const std::string damaged = readFile(file);
    EXPECT_EQ(setDword(L"Software\\New", L"V", 1), kErrorRegistryCorrupt);
    RegHandle h = 0;
    EXPECT_EQ(regOpenKey(kHkeyCurrentUser, L"Software\\Keep", kKeyRead, &h), kErrorRegistryCorrupt);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L"Software\\Keep"), kErrorRegistryCorrupt);
    EXPECT_EQ(readFile(file), damaged);

    // Mended by hand, it is read again.
    std::string mended = damaged.substr(0, damaged.find("\"broken\""));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << mended;
    EXPECT_EQ(setDword(L"Software\\New", L"V", 7), kErrorSuccess);
    EXPECT_EQ(getDword(L"Software\\New", L"V"), 7u);
}

TEST(HostedRegistry, ChangedFileIsReadAgain) {
    FixtureMachine m;
    ASSERT_EQ(setDword(L"Software\\T", L"V", 1), kErrorSuccess);
    EXPECT_EQ(getDword(L"Software\\T", L"V"), 1u);
    m.registry("[HKEY_CURRENT_USER\\Software\\T]\n\"V\"=dword:00000002\n");
    EXPECT_EQ(getDword(L"Software\\T", L"V"), 2u);
}

TEST(HostedRegistry, WritersInSeveralProcessesLoseNothing) {
    FixtureMachine m;
    constexpr int kProcesses = 6, kWrites = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i)
                failures += setDword(L"Software\\Race\\P" + std::to_wstring(p), L"V" + std::to_wstring(i),
                                     static_cast<std::uint32_t>(p * 1000 + i)) != kErrorSuccess;
            ::_exit(failures);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(getDword(L"Software\\Race\\P" + std::to_wstring(p), L"V" + std::to_wstring(i)),
                      static_cast<std::uint32_t>(p * 1000 + i));
}

TEST(HostedRegistry, MachineKeysNeedElevation) {
    FixtureMachine m;
    m.registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n\"A\"=\"1\"\n");
    RegHandle h = 0;
    EXPECT_EQ(regCreateKey(kHkeyLocalMachine, L"SOFTWARE\\New", kKeyAllAccess, &h), kErrorAccessDenied);
    EXPECT_EQ(regOpenKey(kHkeyLocalMachine, L"SOFTWARE\\Vendor", kKeyAllAccess, &h), kErrorAccessDenied);
    EXPECT_EQ(regDeleteTree(kHkeyLocalMachine, L"SOFTWARE\\Vendor"), kErrorAccessDenied);
    ASSERT_EQ(regOpenKey(kHkeyLocalMachine, L"SOFTWARE\\Vendor", kKeyRead, &h), kErrorSuccess);
    regCloseKey(h);
    m.setting("machine", "elevated", "true");
    EXPECT_EQ(regDeleteTree(kHkeyLocalMachine, L"SOFTWARE\\Vendor"), kErrorSuccess);
}

TEST(HostedRegistry, EmptySubkeyNeverDeletesAHive) {
    FixtureMachine m;
    ASSERT_EQ(setDword(L"Software\\Keep", L"V", 1), kErrorSuccess);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L""), kErrorInvalidParameter);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L"\\"), kErrorInvalidParameter);
    EXPECT_EQ(regDeleteKey(kHkeyCurrentUser, L""), kErrorInvalidParameter);
    EXPECT_EQ(getDword(L"Software\\Keep", L"V"), 1u);
}

// A key whose permissions deny writes refuses them (5) for itself and its
// subkeys, still reads, and keeps a tree that holds it from being deleted.
TEST(HostedRegistry, DeniedKeyRefusesWrites) {
    FixtureMachine m;
    ASSERT_EQ(setDword(L"Software\\Locked\\Inner", L"V", 1), kErrorSuccess);
    ASSERT_EQ(setDword(L"Software\\LockedNot", L"V", 1), kErrorSuccess);
    m.setting("faults", "registry-deny", "HKCU\\Software\\Elsewhere;HKEY_CURRENT_USER\\software\\LOCKED");
    RegHandle h = 0;
    EXPECT_EQ(regOpenKey(kHkeyCurrentUser, L"Software\\Locked", kKeyWrite, &h), kErrorAccessDenied);
    EXPECT_EQ(setDword(L"Software\\Locked", L"V", 2), kErrorAccessDenied);
    EXPECT_EQ(setDword(L"Software\\Locked\\Inner", L"V", 2), kErrorAccessDenied);
    EXPECT_EQ(setDword(L"Software\\Locked\\New", L"V", 2), kErrorAccessDenied);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L"Software\\Locked"), kErrorAccessDenied);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L"Software"), kErrorAccessDenied);
    EXPECT_EQ(getDword(L"Software\\Locked\\Inner", L"V"), 1u);
    EXPECT_EQ(setDword(L"Software\\LockedNot", L"V", 2), kErrorSuccess);
    EXPECT_EQ(getDword(L"Software\\LockedNot", L"V"), 2u);
}
