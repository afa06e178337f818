// The hosted machine's hive files: format, damage, and several writers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/hosted/hive.h"
#include "platform/registry.h"
#include "tests/support/fixture_machine.h"

using namespace platform;

namespace {

// Reads the whole file as bytes. A file that is missing gives an empty string, because the stream
// just fails.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates or opens the key under the current user with full access and writes one dword. It
// returns the first error, and closes the handle only when the create succeeded.
long setDword(const std::wstring& key, const std::wstring& name, std::uint32_t value) {
    RegHandle h = 0;
    long r = regCreateKey(kHkeyCurrentUser, key, kKeyAllAccess, &h);
    if (r != kErrorSuccess) return r;
    r = regSetValue(h, name, kRegDword, &value, sizeof value);
    regCloseKey(h);
    return r;
}

// Returns 0xDEAD when the key does not open or the query fails, a value no case writes, so a
// failure shows up as a wrong number. The size of 4 matches the uint32_t buffer.
std::uint32_t getDword(const std::wstring& key, const std::wstring& name) {
    RegHandle h = 0;
    if (regOpenKey(kHkeyCurrentUser, key, kKeyRead, &h) != kErrorSuccess) return 0xDEAD;
    std::uint32_t v = 0, type = 0, size = 4;
    long r = regQueryValue(h, name, &type, &v, &size);
    regCloseKey(h);
    return r == kErrorSuccess ? v : 0xDEAD;
}

// Runs the machine's reg.exe with these arguments as they are (no shell):
// its exit code, and what it printed on standard output.
int runReg(const FixtureMachine& m, const std::vector<std::string>& args, std::string* output = nullptr) {
    const std::string reg = m.host("C:\\Windows\\System32\\reg.exe").string();
    // Standard output goes to reg.out, which sits beside the machine's root and is truncated on
    // each run, so it holds only this run's output.
    const std::string out = (m.root().parent_path() / "reg.out").string();
    std::vector<char*> argv{const_cast<char*>(reg.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 of the child is opened onto the output file before reg.exe starts, so no shell
    // is needed.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, reg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Returns -1 when the spawn fails, and also when the child did not exit normally.
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (output) *output = readFile(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens the key for reading and queries the value into a zeroed buffer of 256 wide characters. It
// returns an empty string when the open fails, and *error always holds the last call's result.
std::wstring queryString(RegHandle root, const std::wstring& key, const std::wstring& name, long* error) {
    RegHandle h = 0;
    *error = regOpenKey(root, key, kKeyRead, &h);
    if (*error != kErrorSuccess) return {};
    wchar_t buffer[256] = {};
    std::uint32_t type = 0, size = sizeof buffer;
    *error = regQueryValue(h, name, &type, buffer, &size);
    regCloseKey(h);
    return buffer;
}

}  // namespace

TEST(HiveFile, FormatRoundTripsEveryTypeByteForByte) {
    // The text covers a default value, escaped quotes and backslashes, a non-ASCII string, a
    // dword, binary and empty binary data, hex types 2, 7 and b, type-1 data without a NUL and
    // with an odd byte count, an unknown type 0x63, and a key with no values.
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
    // A second parse and format must give exactly the same text.
    EXPECT_EQ(hosted::formatHive(std::get<hosted::Hive>(again)), formatted);
}

TEST(HiveFile, LongHexValuesWrapAndReadBack) {
    hosted::Hive hive;
    hive.rootName = L"HKEY_CURRENT_USER";
    hive.root = std::make_unique<hosted::RegNode>();
    // 300 bytes of type 3 are too long for one line, so the formatter must wrap them with a comma,
    // a backslash, CRLF and two spaces.
    hive.root->addChild(L"K")->setValue({L"Big", 3, std::vector<std::uint8_t>(300, 0xAB)});
    std::string text = hosted::formatHive(hive);
    EXPECT_NE(text.find(",\\\r\n  ab"), std::string::npos);
    auto parsed = hosted::parseHive(text, L"HKEY_CURRENT_USER");
    ASSERT_TRUE(std::holds_alternative<hosted::Hive>(parsed));
    // The lookup uses lower-case names, so find and value must match names regardless of case.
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
        // A value name that is not UTF-8 is damage, never the default value.
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\X]\r\n\"\xff\xfe\"=\"x\"\r\n", 3},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\X\xc3]\r\n", 2},
        {"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n\"v\"=\"\xc3(\"\r\n", 4},
    };
    for (const auto& c : cases) {
        auto parsed = hosted::parseHive(c.text, L"HKEY_CURRENT_USER");
        ASSERT_TRUE(std::holds_alternative<hosted::ParseError>(parsed)) << c.text;
        EXPECT_EQ(std::get<hosted::ParseError>(parsed).line, c.line) << c.text;
    }
}

// A bad line is appended after the fixture writes the hive. From then on every write, open and
// delete must report the hive as corrupt, and the file must stay byte for byte as it was.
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
    // The fixture rewrites the file after this process has read it, so the next read must notice
    // the change rather than answer 1 from before.
    m.registry("[HKEY_CURRENT_USER\\Software\\T]\n\"V\"=dword:00000002\n");
    EXPECT_EQ(getDword(L"Software\\T", L"V"), 2u);
}

TEST(HostedRegistry, WritersInSeveralProcessesLoseNothing) {
    FixtureMachine m;
    // Six processes write 25 values each, 150 in all. The value of write i in process p is
    // p*1000+i, so process 2's write 7 holds 2007.
    constexpr int kProcesses = 6, kWrites = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Each child counts its failed writes and leaves through _exit with that count, which
        // skips exit handlers and the test framework's teardown in the forked copy. A status of 0
        // means every write succeeded.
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
    // Every value from every process must be there afterwards, so no write overwrote another
    // process's work.
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(getDword(L"Software\\Race\\P" + std::to_wstring(p), L"V" + std::to_wstring(i)),
                      static_cast<std::uint32_t>(p * 1000 + i));
}

TEST(HostedRegistry, MachineKeysNeedElevation) {
    FixtureMachine m;
    m.registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n\"A\"=\"1\"\n");
    RegHandle h = 0;
    // Without elevation, creating under HKLM, opening with full access and deleting a tree are all
    // refused, while a read-only open still succeeds.
    EXPECT_EQ(regCreateKey(kHkeyLocalMachine, L"SOFTWARE\\New", kKeyAllAccess, &h), kErrorAccessDenied);
    EXPECT_EQ(regOpenKey(kHkeyLocalMachine, L"SOFTWARE\\Vendor", kKeyAllAccess, &h), kErrorAccessDenied);
    EXPECT_EQ(regDeleteTree(kHkeyLocalMachine, L"SOFTWARE\\Vendor"), kErrorAccessDenied);
    ASSERT_EQ(regOpenKey(kHkeyLocalMachine, L"SOFTWARE\\Vendor", kKeyRead, &h), kErrorSuccess);
    regCloseKey(h);
    // Once the machine setting says elevated, the same tree deletion succeeds.
    m.setting("machine", "elevated", "true");
    EXPECT_EQ(regDeleteTree(kHkeyLocalMachine, L"SOFTWARE\\Vendor"), kErrorSuccess);
}

TEST(HostedRegistry, EmptySubkeyNeverDeletesAHive) {
    FixtureMachine m;
    ASSERT_EQ(setDword(L"Software\\Keep", L"V", 1), kErrorSuccess);
    // An empty subkey, or a lone backslash, would name the hive's root. Both delete calls must
    // refuse it, and the value under Software\Keep must survive.
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L""), kErrorInvalidParameter);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L"\\"), kErrorInvalidParameter);
    EXPECT_EQ(regDeleteKey(kHkeyCurrentUser, L""), kErrorInvalidParameter);
    EXPECT_EQ(getDword(L"Software\\Keep", L"V"), 1u);
}

TEST(HiveFile, NamesWithControlCharactersRoundTrip) {
    // The names hold control characters, quotes, backslashes, an escape-like sequence, a lone
    // surrogate, a trailing space and non-ASCII text. The key name holds a tab and a closing
    // bracket.
    const std::wstring names[] = {L"line\nbreak", L"cr\r\nlf", L"tab\there", L"bell\x07 and \x1f and \x7f",
                                  L"quote \" back\\slash \\u0041", std::wstring(L"lone \xD800 surrogate"),
                                  L"trailing space ", L"\u5FAE\u4FE1 \U0001F600"};
    hosted::Hive hive;
    hive.rootName = L"HKEY_CURRENT_USER";
    hive.root = std::make_unique<hosted::RegNode>();
    hosted::RegNode* key = hive.root->addChild(L"tab\tkey ]");
    std::uint8_t n = 0;
    // Each value's single data byte is its index, 0 to 7, so one loop checks both order and data.
    for (const auto& name : names) key->setValue({name, kRegBinary, {n++}});
    const std::string text = hosted::formatHive(hive);
    auto parsed = hosted::parseHive(text, L"HKEY_CURRENT_USER");
    ASSERT_TRUE(std::holds_alternative<hosted::Hive>(parsed)) << std::get<hosted::ParseError>(parsed).message;
    const hosted::RegNode* back = std::get<hosted::Hive>(parsed).find(L"tab\tkey ]");
    ASSERT_NE(back, nullptr) << text;
    // The values must come back in the order they were written, with none lost or merged.
    ASSERT_EQ(back->values.size(), std::size(names)) << text;
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(back->values[i].name, names[i]) << i;
        EXPECT_EQ(back->values[i].data, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)}) << i;
    }
}

TEST(HiveFile, DeepKeysAreNeitherParsedNorFreedByRecursion) {
    // A damaged file with a key 200,000 levels deep: an error with its line.
    std::string deep = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER";
    for (int i = 0; i < 200000; ++i) deep += "\\k";
    deep += "]\r\n";
    auto parsed = hosted::parseHive(deep, L"HKEY_CURRENT_USER");
    ASSERT_TRUE(std::holds_alternative<hosted::ParseError>(parsed));
    EXPECT_EQ(std::get<hosted::ParseError>(parsed).line, 3);

    // 512 levels are Windows' limit and round-trip.
    std::string limit = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER";
    for (int i = 0; i < 512; ++i) limit += "\\k";
    limit += "]\r\n\"v\"=dword:00000001\r\n";
    auto atLimit = hosted::parseHive(limit, L"HKEY_CURRENT_USER");
    ASSERT_TRUE(std::holds_alternative<hosted::Hive>(atLimit));
    // The header plus blank line is 40 characters, and index 40 is the opening bracket. substr(41)
    // therefore requires the key path and its value line to appear verbatim in the output.
    EXPECT_NE(hosted::formatHive(std::get<hosted::Hive>(atLimit)).find(limit.substr(41)), std::string::npos);

    // A chain far deeper than any stack is freed without recursion.
    auto root = std::make_unique<hosted::RegNode>();
    hosted::RegNode* node = root.get();
    // Builds a chain a million levels deep. reset must free it without recursion; recursive
    // destruction would exhaust the stack and end the test.
    for (int i = 0; i < 1000000; ++i) node = node->addChild(L"k");
    root.reset();
}

TEST(HostedRegistry, UnreadableHiveRefusesReadsAndWritesAndKeepsItsFile) {
    FixtureMachine m;
    m.registry("[HKEY_CURRENT_USER\\Software\\Keep]\n\"A\"=dword:00000001\n");
    const auto file = m.root() / "registry" / "HKCU.reg";
    const std::string before = readFile(file);
    // The fault setting makes the HKCU hive unreadable. Reads, writes and deletes through the API
    // must fail with an I/O error, and so must a write through reg.exe.
    m.setting("faults", "hive-read-error", "HKCU");
    RegHandle h = 0;
    EXPECT_EQ(regOpenKey(kHkeyCurrentUser, L"Software\\Keep", kKeyRead, &h), kErrorRegistryIoFailed);
    EXPECT_EQ(setDword(L"Software\\New", L"V", 1), kErrorRegistryIoFailed);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L"Software\\Keep"), kErrorRegistryIoFailed);
    // installSystemTools is called inline, and its result is passed as the machine reg.exe runs
    // on.
    EXPECT_NE(runReg(m.installSystemTools(), {"add", "HKCU\\Software\\New", "/v", "V", "/d", "x", "/f"}), 0);
    EXPECT_EQ(readFile(file), before);
    // HKLM reads on.
    EXPECT_EQ(regOpenKey(kHkeyLocalMachine, L"", kKeyRead, &h), kErrorSuccess);

    // Once it reads again, nothing was lost.
    m.setting("faults", "hive-read-error", "");
    // Clearing the fault makes the hive read again: the old value is intact, and a new write
    // succeeds without disturbing it.
    EXPECT_EQ(getDword(L"Software\\Keep", L"A"), 1u);
    EXPECT_EQ(setDword(L"Software\\New", L"V", 2), kErrorSuccess);
    EXPECT_EQ(getDword(L"Software\\Keep", L"A"), 1u);
}

TEST(HostedRegistry, ControlCharactersInNamesRoundTripThroughRegExeAndTheApi) {
    FixtureMachine m;
    m.installSystemTools();
    const std::string names[] = {"line\nbreak", "cr\r\nlf", "tab\there", "esc\x1b[0m"};
    for (const auto& name : names)
        ASSERT_EQ(runReg(m, {"add", "HKCU\\Software\\Odd", "/v", name, "/d", "data of " + name, "/f"}), 0) << name;
    ASSERT_EQ(setDword(L"Software\\Odd", L"api\nname\t", 7), kErrorSuccess);
    // Every later read of the hive still works, through the API and reg.exe.
    for (const auto& name : names) {
        long error = 0;
        // Each byte is widened to one wide character, which is enough because every name here is
        // ASCII.
        const std::wstring wide(name.begin(), name.end());
        EXPECT_EQ(queryString(kHkeyCurrentUser, L"Software\\Odd", wide, &error), L"data of " + wide) << name;
        EXPECT_EQ(error, kErrorSuccess);
        std::string shown;
        EXPECT_EQ(runReg(m, {"query", "HKCU\\Software\\Odd", "/v", name}, &shown), 0) << name;
        EXPECT_NE(shown.find("data of " + name), std::string::npos) << shown;
    }
    EXPECT_EQ(getDword(L"Software\\Odd", L"api\nname\t"), 7u);
    // Deleting the first value through reg.exe must make the API's query report file-not-found.
    EXPECT_EQ(runReg(m, {"delete", "HKCU\\Software\\Odd", "/v", "line\nbreak", "/f"}), 0);
    long error = 0;
    queryString(kHkeyCurrentUser, L"Software\\Odd", L"line\nbreak", &error);
    EXPECT_EQ(error, kErrorFileNotFound);
}

// reg query shows a string of an odd byte count as Windows reads it: the lone
// last byte is one more character ("-EN" and "D" show "-END"), unless it
// follows the text's NUL.
TEST(HostedRegistry, RegExeShowsAStringOfAnOddByteCountWhole) {
    FixtureMachine m;
    m.installSystemTools();
    m.registry(R"([HKEY_CURRENT_USER\Software\Odd]
"Name"=hex(1):2d,00,45,00,4e,00,44
"AfterNul"=hex(2):2d,00,45,00,4e,00,00,00,44
)");
    struct Case {
        const char* value;
        const char* shown;
    } cases[] = {{"Name", "    Name    REG_SZ    -END\n"}, {"AfterNul", "    AfterNul    REG_EXPAND_SZ    -EN\n"}};
    for (const auto& c : cases) {
        std::string shown;
        EXPECT_EQ(runReg(m, {"query", "HKCU\\Software\\Odd", "/v", c.value}, &shown), 0) << c.value;
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
}

TEST(HostedRegistry, NamesAndDepthsPastWindowsLimitsAreRefusedBeforeWriting) {
    FixtureMachine m;
    const auto file = m.root() / "registry" / "HKCU.reg";
    ASSERT_EQ(setDword(L"Software\\Keep", L"V", 1), kErrorSuccess);
    // Each step adds a trailing backslash. levels512 is therefore 512 levels deep, and adding "k"
    // makes 513.
    std::wstring levels512;
    for (int i = 0; i < 512; ++i) levels512 += L"k\\";
    struct Case {
        const char* what;
        std::wstring key;
        std::wstring value;
        long expected;
    } cases[] = {
        {"513 levels", levels512 + L"k", L"V", kErrorInvalidParameter},
        {"a key name of 256 characters", L"Software\\" + std::wstring(256, L'n'), L"V", kErrorInvalidParameter},
        {"a line break in a key name", L"Software\\a\nb", L"V", kErrorInvalidParameter},
        {"a lone surrogate in a key name", L"Software\\a\xDC00", L"V", kErrorInvalidParameter},
        {"a value name of 16,384 characters", L"Software\\Keep", std::wstring(16384, L'v'), kErrorInvalidParameter},
        {"512 levels", levels512, L"V", kErrorSuccess},
        {"a key name of 255 characters", L"Software\\" + std::wstring(255, L'n'), L"V", kErrorSuccess},
        {"a value name of 16,383 characters", L"Software\\Keep", std::wstring(16383, L'v'), kErrorSuccess},
    };
    for (const auto& c : cases) {
        // Each case takes a snapshot of the file first. A refused write must leave it byte for
        // byte unchanged, and an accepted one must read back 2.
        const std::string written = readFile(file);
        EXPECT_EQ(setDword(c.key, c.value, 2), c.expected) << c.what;
        if (c.expected == kErrorSuccess)
            EXPECT_EQ(getDword(c.key, c.value), 2u) << c.what;
        else
            EXPECT_EQ(readFile(file), written) << c.what;
    }
    // The value under Software\Keep must stay untouched through every case.
    EXPECT_EQ(getDword(L"Software\\Keep", L"V"), 1u);
}

// A scan opens its root once and every entry below it: those opens share the
// root's view and look at no file, while opening from a hive's root reads a
// file another process changed, so the next scan (and every open handle from
// then on) sees a key an uninstaller deleted.
TEST(HostedRegistry, KeysOpenedBelowAnOpenKeyShareItsViewUntilARootIsOpened) {
    FixtureMachine m;
    m.installSystemTools();
    ASSERT_EQ(setDword(L"Software\\Scan\\A", L"V", 1), kErrorSuccess);
    RegHandle root = 0, entry = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, L"Software\\Scan", kKeyRead, &root), kErrorSuccess);
    // reg.exe, a separate process, deletes A and adds B after the root handle has been opened.
    ASSERT_EQ(runReg(m, {"delete", "HKCU\\Software\\Scan\\A", "/f"}), 0);
    ASSERT_EQ(runReg(m, {"add", "HKCU\\Software\\Scan\\B", "/v", "V", "/t", "REG_DWORD", "/d", "2", "/f"}), 0);

    // Opening A below the open root still succeeds, because it uses the root's view from before
    // the other process's change.
    EXPECT_EQ(regOpenKey(root, L"A", kKeyRead, &entry), kErrorSuccess);
    regCloseKey(entry);

    // getDword opens from the hive's root, which reads the changed file: A is gone and B is there.
    EXPECT_EQ(getDword(L"Software\\Scan\\A", L"V"), 0xDEADu);
    EXPECT_EQ(getDword(L"Software\\Scan\\B", L"V"), 2u);
    wchar_t name[16];
    std::uint32_t units = 16;
    // That read also moves the open root's view forward, so its first subkey is now B and A is not
    // found. units goes in as the buffer size and comes back as the name's length.
    EXPECT_EQ(regEnumKey(root, 0, name, &units), kErrorSuccess);
    EXPECT_EQ(std::wstring(name, units), L"B");
    EXPECT_EQ(regOpenKey(root, L"A", kKeyRead, &entry), kErrorFileNotFound);

    // A change made in this process shows below an open key at once.
    ASSERT_EQ(setDword(L"Software\\Scan\\C", L"V", 3), kErrorSuccess);
    // A write made by this process must show through the already open root at once.
    ASSERT_EQ(regOpenKey(root, L"C", kKeyRead, &entry), kErrorSuccess);
    std::uint32_t v = 0, type = 0, size = sizeof v;
    EXPECT_EQ(regQueryValue(entry, L"V", &type, &v, &size), kErrorSuccess);
    EXPECT_EQ(v, 3u);
    regCloseKey(entry);
    regCloseKey(root);
}

// Handles live in reused slots: a closed handle never reaches the key that
// took its place, and thousands of open handles each read their own key.
TEST(HostedRegistry, AClosedHandleNeverReachesTheKeyThatTookItsPlace) {
    FixtureMachine m;
    ASSERT_EQ(setDword(L"Software\\One", L"V", 1), kErrorSuccess);
    ASSERT_EQ(setDword(L"Software\\Two", L"V", 2), kErrorSuccess);
    auto read = [](RegHandle h, std::uint32_t* v) {
        std::uint32_t type = 0, size = sizeof *v;
        return regQueryValue(h, L"V", &type, v, &size);
    };
    RegHandle first = 0, second = 0;
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, L"Software\\One", kKeyRead, &first), kErrorSuccess);
    // The first handle is closed before the second one opens, so the second may take its slot.
    // Both reading and closing through the stale handle must then fail as invalid.
    ASSERT_EQ(regCloseKey(first), kErrorSuccess);
    ASSERT_EQ(regOpenKey(kHkeyCurrentUser, L"Software\\Two", kKeyRead, &second), kErrorSuccess);
    std::uint32_t v = 0;
    EXPECT_EQ(read(first, &v), kErrorInvalidHandle);
    EXPECT_EQ(regCloseKey(first), kErrorInvalidHandle);
    EXPECT_EQ(read(second, &v), kErrorSuccess);
    EXPECT_EQ(v, 2u);
    EXPECT_EQ(regCloseKey(second), kErrorSuccess);

    std::vector<RegHandle> many(5000);
    // Even-numbered handles open Two and odd-numbered ones open One, so handle i must read 1 when
    // i is odd and 2 when it is even.
    for (size_t i = 0; i < many.size(); ++i)
        ASSERT_EQ(regOpenKey(kHkeyCurrentUser, i % 2 ? L"Software\\One" : L"Software\\Two", kKeyRead, &many[i]),
                  kErrorSuccess);
    for (size_t i = 0; i < many.size(); ++i) {
        ASSERT_EQ(read(many[i], &v), kErrorSuccess) << i;
        ASSERT_EQ(v, i % 2 ? 1u : 2u) << i;
    }
    for (RegHandle h : many) EXPECT_EQ(regCloseKey(h), kErrorSuccess);
}

// Readers on many threads (each opening, reading and closing its own keys, as
// the detail reader does) never read a value older than one they already saw,
// and each comes to read the last one, while this process writes; the writing
// thread reads each write back at once.
TEST(HostedRegistry, ReadersOnManyThreadsNeverGoBackWhileTheProcessWrites) {
    FixtureMachine m;
    constexpr std::uint32_t kLast = 100;
    ASSERT_EQ(setDword(L"Software\\Shared", L"V", 0), kErrorSuccess);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> caughtUp{0};
    constexpr int kReaders = 8;
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t)
        readers.emplace_back([&] {
            std::uint32_t last = 0;
            bool done = false;
            while (!stop) {
                const std::uint32_t v = getDword(L"Software\\Shared", L"V");
                // A failed read (0xDEAD) or a value smaller than the previous one counts as wrong.
                if (v == 0xDEAD || v < last) ++wrong;
                last = v;
                // Each thread adds to caughtUp only once, the first time it sees 100.
                if (v == kLast && !done) {
                    done = true;
                    ++caughtUp;
                }
            }
        });
    std::vector<std::pair<long, std::uint32_t>> writes;  // what each write answered, and the value read back
    for (std::uint32_t i = 1; i <= kLast; ++i) {
        const long result = setDword(L"Software\\Shared", L"V", i);
        // Each write's result is kept with the value read back straight after it.
        writes.emplace_back(result, getDword(L"Software\\Shared", L"V"));
    }
    // Each reader comes to the last value (within milliseconds; the limit is generous).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits up to 20 seconds for all eight readers to see the last value before stopping them, so
    // slow threads still get their chance.
    while (caughtUp < kReaders && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    for (auto& t : readers) t.join();

    for (std::uint32_t i = 1; i <= kLast; ++i) {
        EXPECT_EQ(writes[i - 1].first, kErrorSuccess) << i;
        // Write i must have read back as i at once.
        EXPECT_EQ(writes[i - 1].second, i);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(caughtUp, kReaders) << "a reader stayed on an older hive";
}

// A key whose permissions deny writes refuses them (5) for itself and its
// subkeys, still reads, and keeps a tree that holds it from being deleted.
TEST(HostedRegistry, DeniedKeyRefusesWrites) {
    FixtureMachine m;
    ASSERT_EQ(setDword(L"Software\\Locked\\Inner", L"V", 1), kErrorSuccess);
    ASSERT_EQ(setDword(L"Software\\LockedNot", L"V", 1), kErrorSuccess);
    // The deny list is split at semicolons and includes a key that does not exist. The target is
    // spelled with the full root name in a different case, so matching must accept both root
    // spellings regardless of case.
    m.setting("faults", "registry-deny", "HKCU\\Software\\Elsewhere;HKEY_CURRENT_USER\\software\\LOCKED");
    RegHandle h = 0;
    EXPECT_EQ(regOpenKey(kHkeyCurrentUser, L"Software\\Locked", kKeyWrite, &h), kErrorAccessDenied);
    EXPECT_EQ(setDword(L"Software\\Locked", L"V", 2), kErrorAccessDenied);
    EXPECT_EQ(setDword(L"Software\\Locked\\Inner", L"V", 2), kErrorAccessDenied);
    EXPECT_EQ(setDword(L"Software\\Locked\\New", L"V", 2), kErrorAccessDenied);
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L"Software\\Locked"), kErrorAccessDenied);
    // The parent tree holds the denied key, so deleting it is refused as well.
    EXPECT_EQ(regDeleteTree(kHkeyCurrentUser, L"Software"), kErrorAccessDenied);
    EXPECT_EQ(getDword(L"Software\\Locked\\Inner", L"V"), 1u);
    // LockedNot shares its start with Locked but is not below it, so its writes succeed: matching
    // goes by whole key names.
    EXPECT_EQ(setDword(L"Software\\LockedNot", L"V", 2), kErrorSuccess);
    EXPECT_EQ(getDword(L"Software\\LockedNot", L"V"), 2u);
}
