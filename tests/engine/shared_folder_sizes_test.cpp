// Every byte of an install folder counted once: one folder named by several
// entries, folders inside one another, and the folders many programs share.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string entry(const std::string& key, const std::string& values) { return "[" + kRoot + key + "]\n" + values + "\n"; }

// Entries of the key Shared (which reports no EstimatedSize), one per folder,
// each measured at 1.91 MB and flagged 'L' (leftover) or '-' (live), through
// the shared-folder pass twice (the second changes nothing): per entry 'k'
// when it keeps its size, '0' when it shows 0.00 B.
std::string sizesAfterSharedPass(const std::vector<std::string>& folders, const char* leftovers) {
    std::vector<SoftwareInfo> list;
    for (size_t i = 0; i < folders.size(); ++i) {
        SoftwareInfo info(kRoot + "Shared");
        info.installLocation = folders[i];
        info.size = 2000000.0L;
        info.isOrphaned = leftovers[i] == 'L';
        list.push_back(info);
    }
    zeroSharedFolderSizes(list);
    zeroSharedFolderSizes(list);
    std::string sizes;
    for (const auto& info : list) sizes += info.size.text == "1.91 MB" ? 'k' : info.size.text == "0.00 B" ? '0' : '?';
    return sizes;
}

// One program of a machine: its folder, the bytes of the file it keeps
// directly in it (none for 0), and how its size comes: '-' measured, 'L'
// measured and a leftover, 'S' stated by its entry (EstimatedSize 7, 7168 bytes).
struct Program {
    std::string folder;
    std::uint64_t ownBytes;
    char kind;
};

// The programs' sizes after the details were read (a measured folder as the
// detail reader measures it) and the pass ran; the pass runs twice and must
// change nothing the second time.
std::vector<std::uint64_t> sizesAfterPass(const std::vector<Program>& programs,
                                          const std::vector<std::pair<std::string, std::uint64_t>>& otherFiles = {}) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    std::string reg;
    for (size_t i = 0; i < programs.size(); ++i) {
        const Program& p = programs[i];
        if (p.ownBytes) m.file(p.folder + "\\own" + std::to_string(i) + ".bin", std::string(p.ownBytes, 'x'));
        reg += entry("P" + std::to_string(i), "\"DisplayName\"=\"P" + std::to_string(i) + "\"\n" +
                                                  (p.kind == 'S' ? "\"EstimatedSize\"=dword:00000007\n" : ""));
    }
    for (const auto& [path, bytes] : otherFiles) m.file(path, std::string(bytes, 'x'));
    m.registry(reg);
    std::vector<SoftwareInfo> list;
    for (size_t i = 0; i < programs.size(); ++i) {
        SoftwareInfo info(kRoot + "P" + std::to_string(i));
        info.installLocation = programs[i].folder;
        info.isOrphaned = programs[i].kind == 'L';
        info.size = programs[i].kind == 'S' ? 7168.0L : static_cast<long double>(folderSizeBounded(info.installLocation));
        list.push_back(info);
    }
    auto sizes = [&] {
        std::vector<std::uint64_t> out;
        for (const auto& info : list) out.push_back(static_cast<std::uint64_t>(info.size.value));
        return out;
    };
    zeroSharedFolderSizes(list);
    const auto once = sizes();
    zeroSharedFolderSizes(list);
    EXPECT_EQ(sizes(), once) << "a second pass changed the sizes";
    return once;
}

}  // namespace

TEST(SharedFolderSizes, OneFolderNamedTwiceCountsOnce) {
    FixtureMachine m;
    m.file("C:\\Apps\\Suite\\suite.exe", std::string(5000, 'x'));
    m.registry(entry("A", "\"DisplayName\"=\"A Suite\"\n\"InstallLocation\"=\"C:\\\\Apps\\\\Suite\\\\\"\n") +
               entry("B", "\"DisplayName\"=\"B Suite\"\n\"InstallLocation\"=\"c:\\\\apps\\\\suite\"\n") +
               entry("C", "\"DisplayName\"=\"C Suite\"\n\"InstallLocation\"=\"C:\\\\Apps\\\\Suite\"\n"
                          "\"EstimatedSize\"=dword:00000002\n") +
               entry("D", "\"DisplayName\"=\"D Root\"\n\"InstallLocation\"=\"C:\\\\\"\n") +
               entry("E", "\"DisplayName\"=\"E Root\"\n\"InstallLocation\"=\"c:\\\\\"\n"));
    auto list = scanInstalledSoftware();
    ASSERT_EQ(list.size(), 5u);
    for (auto& info : list) loadDetails(info, {});
    // The root folder holds no program, so D and E settle elsewhere; give them the root back.
    list[3].installLocation = "C:\\";
    list[4].installLocation = "c:\\";
    list[3].size = 7.0L;
    list[4].size = 7.0L;
    zeroSharedFolderSizes(list);
    const auto sizes = [&] {
        std::vector<std::string> out;
        for (const auto& info : list) out.push_back(info.size.text);
        return out;
    };
    // A drive's root is nobody's folder: what lies in it is not its bytes.
    const std::vector<std::string> expected = {"4.88 KB", "0.00 B", "2.00 KB", "0.00 B", "0.00 B"};
    EXPECT_EQ(sizes(), expected);
    zeroSharedFolderSizes(list);
    EXPECT_EQ(sizes(), expected);
}

// A leftover entry that records a live program's folder never takes that
// folder's size from it, wherever it sorts; among live entries, or among
// leftovers alone, the first in list order keeps it.
TEST(SharedFolderSizes, OneFolderNamedTwiceStaysWithALiveEntry) {
    struct Case {
        const char* leftovers;  // one flag per entry in list order: 'L' leftover, '-' live
        const char* sizes;      // one per entry: 'k' keeps the folder's size, '0' shows 0.00 B
    } cases[] = {
        {"L-", "0k"}, {"-L", "k0"}, {"L--", "0k0"}, {"LL-L", "00k0"}, {"LL", "k0"}, {"--", "k0"},
    };
    FixtureMachine m;
    m.registry(entry("Shared", "\"DisplayName\"=\"Shared\"\n"));
    for (const auto& c : cases) {
        std::vector<std::string> folders(std::strlen(c.leftovers), "c:\\apps\\other app");
        folders[0] = "C:\\Apps\\Other App\\";
        EXPECT_EQ(sizesAfterSharedPass(folders, c.leftovers), c.sizes) << c.leftovers;
    }
}

// Folders inside one another, under Program Files and elsewhere: each
// program keeps the bytes of its own folder, less the folders of the programs
// inside it, so every byte counts once. Folders compare by their components,
// without case or trailing separators; a folder that holds many programs by
// nature (a drive, Program Files, a profile) is nobody's and holds no bytes.
TEST(SharedFolderSizes, EveryProgramKeepsItsOwnBytes) {
    struct Case {
        const char* what;
        std::vector<Program> programs;  // in list order
        std::vector<std::uint64_t> sizes;
        std::vector<std::pair<std::string, std::uint64_t>> otherFiles{};
    } cases[] = {
        {"a suite and its addon in Program Files",
         {{"C:\\Program Files\\Acme Suite\\", 1000, '-'}, {"C:\\Program Files\\Acme Suite\\Addon\\", 500, '-'}},
         {1000, 500}},
        {"the same outside Program Files, the inner one first",
         {{"C:\\Apps\\Nest\\Plugin", 1000, '-'}, {"C:\\Apps\\Nest", 2000, '-'}},
         {1000, 2000}},
        {"a leftover holds a live program's folder",
         {{"C:\\Apps\\Bin Tool\\", 0, 'L'}, {"c:/apps/bin tool/bin", 300, '-'}},
         {0, 300}},
        {"a leftover keeps the files left in its own folder",
         {{"C:\\Apps\\Bin Tool", 40, 'L'}, {"C:\\Apps\\Bin Tool\\bin\\", 300, '-'}},
         {40, 300}},
        {"a name that only begins like the other",
         {{"C:\\Apps\\Bin", 100, '-'}, {"C:\\Apps\\Bin Tool", 200, '-'}},
         {100, 200}},
        {"a data folder named like the program beside it stays the outer one's",
         {{"C:\\Apps\\Nest", 20, '-'}, {"C:\\APPS\\Nest\\Plugin\\", 10, '-'}},
         {20 + 5, 10},
         {{"C:\\Apps\\Nest\\Plugin Data\\cache.bin", 5}}},
        {"two levels deep",
         {{"C:\\Apps\\Suite\\One\\bin", 30, '-'}, {"C:\\Apps\\Suite", 10, '-'}, {"C:\\Apps\\Suite\\One", 20, '-'}},
         {30, 10, 20}},
        {"one folder named twice, with a program inside",
         {{"C:\\Apps\\Twin", 100, '-'}, {"c:\\apps\\twin\\", 0, '-'}, {"C:\\Apps\\Twin\\Sub", 10, '-'}},
         {100, 0, 10}},
        {"a program inside states its size: its folder is still its own",
         {{"C:\\Apps\\Host", 100, '-'}, {"C:\\Apps\\Host\\Part", 500, 'S'}},
         {100, 7168}},
        {"a program that states its size keeps it, whatever lies inside",
         {{"C:\\Apps\\Big", 100, 'S'}, {"C:\\Apps\\Big\\Inner", 50, '-'}},
         {7168, 50}},
        {"Program Files itself", {{"C:\\Program Files", 0, '-'}, {"C:\\Program Files\\Tool", 60, '-'}}, {0, 60}},
        {"a drive", {{"D:\\", 0, '-'}, {"D:\\Tool", 60, '-'}}, {0, 60}},
        // As a list cache may hold it; the hosted drives keep the name as a
        // folder of its own, standing for the Windows folder Windows opens.
        {"the Windows folder written as its index stream",
         {{"C:\\Windows::$INDEX_ALLOCATION", 100, '-'}, {"C:\\Windows\\Tool", 60, '-'}},
         {0, 60}},
        {"a drive that states a size keeps it", {{"D:\\", 0, 'S'}, {"D:\\Tool", 60, '-'}}, {7168, 60}},
        {"a profile, and the user's programs folder",
         {{"C:\\Users\\User", 0, '-'},
          {"C:\\Users\\User\\AppData\\Local\\Programs", 0, '-'},
          {"C:\\Users\\User\\AppData\\Local\\Programs\\Tool", 80, '-'},
          {"C:\\Users\\User\\Miniforge3", 90, '-'}},
         {0, 0, 80, 90}},
        {"another user's programs folder, the name not in ASCII",
         {{"C:\\Users\\Ölaf\\AppData\\Local\\Programs", 0, '-'},
          {"C:\\Users\\Ölaf\\AppData\\Local\\Programs\\Tool", 70, '-'}},
         {0, 70}},
    };
    for (const auto& c : cases) EXPECT_EQ(sizesAfterPass(c.programs, c.otherFiles), c.sizes) << c.what;
}
