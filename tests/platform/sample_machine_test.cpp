// The sample machine in samples/: it loads, holds about forty programs, and
// every icon it names can be drawn; its uninstallers remove their program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/installer_records.h"
#include "engine/text_conversion.h"
#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/hosted/machine.h"
#include "platform/icons.h"
#include "platform/registry.h"
#include "platform/types.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// One Uninstall subkey as the tests need it: its key name, its display strings and two flags. Each
// flag stays 0 when its value is absent or not a DWORD.
struct Entry {
    std::wstring key;
    std::wstring displayName, displayIcon;
    std::uint32_t systemComponent = 0, windowsInstaller = 0;
};

// Reads a string value in two calls, size first and then data. The buffer has one zeroed unit
// beyond the answered size, so a value stored without a terminator still ends in NUL. A missing
// value or a non-string type gives an empty string. Expandable strings have their environment
// references expanded, and a failed expansion also gives an empty string.
std::wstring stringValue(RegHandle key, const std::wstring& name) {
    std::uint32_t type = 0, bytes = 0;
    if (regQueryValue(key, name, &type, nullptr, &bytes) != kErrorSuccess || (type != kRegSz && type != kRegExpandSz))
        return {};
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (regQueryValue(key, name, &type, data.data(), &bytes) != kErrorSuccess) return {};
    std::wstring text(data.data());
    return type == kRegExpandSz ? expandEnvironmentStrings(text).value_or(L"") : text;
}

// A missing value, or any type other than DWORD, reads as 0.
std::uint32_t dwordValue(RegHandle key, const std::wstring& name) {
    std::uint32_t type = 0, value = 0, bytes = sizeof value;
    return regQueryValue(key, name, &type, &value, &bytes) == kErrorSuccess && type == kRegDword ? value : 0;
}

// Lists every subkey of one Uninstall key with its fields. A root that does not open is recorded
// as a test failure. Enumeration stops at the first index that does not succeed. A subkey that
// cannot be opened is still listed, with empty fields.
std::vector<Entry> uninstallEntries(RegHandle hive, const std::wstring& path) {
    std::vector<Entry> entries;
    RegHandle root = 0;
    EXPECT_EQ(regOpenKey(hive, path, kKeyRead, &root), kErrorSuccess) << std::string(path.begin(), path.end());
    wchar_t name[512];
    for (std::uint32_t i = 0;; ++i) {
        // Reset on each pass, since the previous call replaced it with a name length.
        std::uint32_t units = 512;
        if (regEnumKey(root, i, name, &units) != kErrorSuccess) break;
        Entry e;
        e.key = std::wstring(name, units);
        RegHandle key = 0;
        if (regOpenKey(root, e.key, kKeyRead, &key) == kErrorSuccess) {
            e.displayName = stringValue(key, L"DisplayName");
            e.displayIcon = stringValue(key, L"DisplayIcon");
            e.systemComponent = dwordValue(key, L"SystemComponent");
            e.windowsInstaller = dwordValue(key, L"WindowsInstaller");
            regCloseKey(key);
        }
        entries.push_back(e);
    }
    regCloseKey(root);
    return entries;
}

// "path,index" with an optional quoted path, as icon locations are written.
std::pair<std::wstring, int> iconLocation(std::wstring text) {
    int index = 0;
    // The index is the text after the last comma, used only when that whole tail is a number. For
    // example, "\"C:\\a.exe\",-3" gives the text "\"C:\\a.exe\"" and index -3 before the quotes
    // go. A tail such as "b.ico" makes stoi throw, and "1x" leaves a character unused; both keep
    // the whole text with index 0.
    if (auto comma = text.rfind(L','); comma != std::wstring::npos) {
        try {
            std::size_t used = 0;
            int n = std::stoi(text.substr(comma + 1), &used);
            if (comma + 1 + used == text.size()) {
                index = n;
                text.resize(comma);
            }
        } catch (const std::exception&) {
        }
    }
    // The quotes are stripped only after the index is split off, because the comma and number sit
    // outside them.
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') text = text.substr(1, text.size() - 2);
    return {text, index};
}

// The sample is made once; each test runs on a fresh copy of it, so that one
// test's uninstall leaves nothing changed for the next.
class SampleMachine : public ::testing::Test {
protected:
    // Builds the sample once per suite. mkdtemp makes a uniquely named folder, and the generator
    // script writes the machine into its "sample" subfolder. A nonzero exit from the script fails
    // the setup.
    static void SetUpTestSuite() {
        std::string templ = (fs::temp_directory_path() / "talvoran-sample-XXXXXX").string();
        base_ = ::mkdtemp(templ.data());
        std::string command =
            "python3 '" TALVORAN_SOURCE_DIR "/samples/make-sample-machine' '" + (base_ / "sample").string() + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(base_); }
    // Each test gets a fresh copy under "machine", so one test's changes never reach the next.
    // Both the environment variable and useMachine point at that copy.
    void SetUp() override {
        root_ = base_ / "machine";
        fs::remove_all(root_);
        // copy_symlinks copies links as links rather than copying the files they point to.
        fs::copy(base_ / "sample", root_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        ::setenv("TALVORAN_MACHINE", root_.c_str(), 1);
        hosted::useMachine(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    // Gathers the entries of the 64-bit, the WOW6432Node and the per-user Uninstall keys. Each of
    // the three must hold at least one entry.
    static std::vector<Entry> allEntries() {
        std::vector<Entry> all;
        for (auto [hive, path] : {std::pair{kHkeyLocalMachine, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
                                  std::pair{kHkeyLocalMachine, L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
                                  std::pair{kHkeyCurrentUser, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"}}) {
            auto entries = uninstallEntries(hive, path);
            EXPECT_FALSE(entries.empty());
            all.insert(all.end(), entries.begin(), entries.end());
        }
        return all;
    }
    // Maps a Windows path into the copied machine's folder on the host. The optional is
    // dereferenced, so every path passed here must have a mapping.
    static fs::path host(const std::wstring& path) { return *hosted::hostPath(path); }
    static inline fs::path base_, root_;
};

}  // namespace

// Counts the kinds of entry a real computer has: Windows Installer entries keyed by a code opening
// with a brace, system components, updates whose key contains "KB", and entries without a display
// name. It also checks for some named programs.
TEST_F(SampleMachine, HoldsTheKindsOfEntriesOfARealComputer) {
    const auto entries = allEntries();
    EXPECT_GE(entries.size(), 36u);
    EXPECT_LE(entries.size(), 48u);
    std::set<std::wstring> names;
    int installer = 0, system = 0, updates = 0, unnamed = 0;
    for (const auto& e : entries) {
        names.insert(e.displayName);
        installer += e.windowsInstaller == 1 && e.key.front() == L'{';
        system += e.systemComponent == 1;
        updates += e.key.find(L"KB") != std::wstring::npos;
        unnamed += e.displayName.empty();
    }
    EXPECT_GE(installer, 4);
    EXPECT_GE(system, 3);
    EXPECT_GE(updates, 2);
    EXPECT_GE(unnamed, 3);
    for (const wchar_t* name : {L"微信", L"钉钉", L"7-Zip 23.01 (x64)", L"Git", L"Steam", L"Microsoft Visual Studio Code (User)"})
        EXPECT_TRUE(names.count(name)) << std::string(std::wstring(name).begin(), std::wstring(name).end());
}

TEST_F(SampleMachine, EveryIconItNamesCanBeDrawn) {
    int icons = 0, executables = 0, icoFiles = 0;
    for (const auto& e : allEntries()) {
        // One entry is kept as a leftover whose files are gone, and it is skipped here. The last
        // check confirms that its folder is absent.
        if (e.displayIcon.empty() || e.key == L"SogouPinyin") continue;  // the leftover lost its files
        SCOPED_TRACE(std::string(e.key.begin(), e.key.end()));
        // Each icon file must exist on disk and give a non-null image both at 64 pixels and at the
        // small size.
        auto [path, index] = iconLocation(e.displayIcon);
        ASSERT_NE(getFileAttributes(path), kInvalidFileAttributes);
        IconImage image = shellDefExtractIcon(path, index, 64);
        EXPECT_FALSE(image.isNull());
        EXPECT_FALSE(extractIconEx(path, index, IconSize::Small).isNull());
        ++icons;
        std::wstring lower = path;
        // Lowercased so that ".EXE" and ".exe" count alike.
        for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
        executables += lower.ends_with(L".exe");
        icoFiles += lower.ends_with(L".ico");
    }
    EXPECT_GE(icons, 25);
    EXPECT_GE(executables, 15);
    EXPECT_GE(icoFiles, 5);
    EXPECT_EQ(getFileAttributes(L"C:\\Program Files (x86)\\SogouInput"), kInvalidFileAttributes);
}

// Windows Installer records where each of its products' files lie, also for a
// product whose Uninstall entry names no folder.
TEST_F(SampleMachine, WindowsInstallerRecordsEachProductsFilesThatLieOnTheMachine) {
    std::set<std::string> recorded;
    // Every product the installer records must list at least one folder, and each folder must
    // exist as a directory. The set of recorded product codes must then equal the set of
    // brace-keyed Windows Installer entries in the Uninstall keys.
    for (const auto& product : readInstallerProducts()) {
        SCOPED_TRACE(product.productCode);
        recorded.insert(product.productCode);
        EXPECT_FALSE(product.folders.empty());
        for (const auto& folder : product.folders) {
            const std::uint32_t attributes = getFileAttributes(utf8ToWide(folder));
            EXPECT_TRUE(attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory)) << folder;
        }
    }
    std::set<std::string> products;
    for (const auto& e : allEntries())
        if (e.windowsInstaller == 1 && e.key.front() == L'{') products.insert(wideToUtf8(e.key));
    EXPECT_GE(products.size(), 5u);
    EXPECT_EQ(recorded, products);
}

// At least one window must carry the given title, and its process's image path must give a
// drawable icon.
TEST_F(SampleMachine, RunningProgramIsListedWithItsWindow) {
    bool found = false;
    for (const auto& w : topLevelWindows()) {
        if (w.title != L"微信") continue;
        found = true;
        auto image = processImagePath(w.processId);
        ASSERT_TRUE(image.has_value());
        EXPECT_FALSE(shellDefExtractIcon(*image, 0, 64).isNull());
    }
    EXPECT_TRUE(found);
}

TEST_F(SampleMachine, UninstallerRemovesItsFilesAndAsksRegToDeleteItsKey) {
    const fs::path folder = host(L"C:\\Program Files\\7-Zip");
    const fs::path script = folder / "Uninstall.exe";
    ASSERT_TRUE(fs::exists(folder / "7zFM.exe"));
    const fs::path err = base_ / "stderr.txt";

    // Without reg.exe the entry stays, and the script says so.
    ASSERT_EQ(std::system(("'" + script.string() + "' 2>'" + err.string() + "'").c_str()), 0);
    // The script removes its program's folder even though the registry entry stays.
    EXPECT_FALSE(fs::exists(folder));
    std::stringstream said;
    said << std::ifstream(err).rdbuf();
    EXPECT_NE(said.str().find("reg.exe"), std::string::npos);

    // With a reg.exe, the script asks it to delete exactly its own key.
    const fs::path reg = host(L"C:\\Windows\\System32\\reg.exe");
    const fs::path args = base_ / "reg-args.txt";
    // A shell script placed where reg.exe lives. It writes each argument it receives on its own
    // line into reg-args.txt, and owner_all makes it executable.
    std::ofstream(reg) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args.string() << "'\n";
    fs::permissions(reg, fs::perms::owner_all);
    const fs::path steam = host(L"C:\\Program Files (x86)\\Steam\\uninstall.exe");
    ASSERT_EQ(std::system(("'" + steam.string() + "'").c_str()), 0);
    fs::remove(reg);
    std::stringstream asked;
    asked << std::ifstream(args).rdbuf();
    // Three arguments: the verb, the full key under the WOW6432Node Uninstall root, and /f to skip
    // reg.exe's confirmation.
    EXPECT_EQ(asked.str(), "delete\nHKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam\n/f\n");
    EXPECT_FALSE(fs::exists(host(L"C:\\Program Files (x86)\\Steam\\steam.exe")));
}
