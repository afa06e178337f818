// The bounded walk that sizes an install folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace fs = std::filesystem;

TEST(FolderSize, SumsFilesBelowTheFolderButNotBehindLinks) {
    FixtureMachine m;
    m.setting("drives", "D", "removable").setting("drives", "E", "cdrom");
    m.file("C:\\App\\a.bin", std::string(1000, 'a'))
        .file("C:\\App\\sub\\b.bin", std::string(200, 'b'))
        .file("C:\\App\\sub\\deeper\\c.bin", std::string(30, 'c'))
        .file("C:\\Big\\huge.bin", std::string(100000, 'h'))
        .file("D:\\App\\a.bin", "x")
        .file("E:\\App\\a.bin", "x");
    fs::create_directory_symlink(m.host("C:\\Big"), m.host("C:\\App\\junction"));
    fs::create_symlink(m.host("C:\\Big\\huge.bin"), m.host("C:\\App\\link.bin"));
    fs::create_directory_symlink("/usr", m.host("C:\\App\\outside"));
    // A cloud placeholder is a reparse point but no link: it counts with its size.
    m.file("C:\\App\\cloud.doc", std::string(4000, 'd'))
        .setting("files", "placeholders", "C:\\App\\cloud.doc");

    EXPECT_EQ(folderSizeBounded("C:\\App"), 5230u);
    EXPECT_EQ(folderSizeBounded("c:/app/"), 5230u);
    EXPECT_EQ(folderSizeBounded("C:\\App\\sub"), 230u);
    struct Case {
        const char* what;
        const char* path;
    } zero[] = {{"empty", ""},
                {"network", "\\\\server\\share\\App"},
                {"network, written with slashes", "//server/share/App"},
                {"network, mixed separators", "/\\server\\share\\App"},
                {"removable drive", "D:\\App"},
                {"CD-ROM drive", "E:\\App"},
                {"missing", "C:\\Missing"},
                {"a file", "C:\\App\\a.bin"},
                {"a link out of the machine", "C:\\App\\outside"}};
    for (const auto& c : zero) EXPECT_EQ(folderSizeBounded(c.path), 0u) << c.what;
}

TEST(FolderSize, StopsAtExactly60000Files) {
    FixtureMachine m;
    const fs::path folder = m.host("C:\\Many");
    fs::create_directories(folder);
    // 60,010 files of one byte each; the walk counts the first 60,000.
    for (int i = 0; i < 60010; ++i) {
        int fd = ::open((folder / ("f" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    }
    // Time enough for a sanitizer build to get there; the file limit is the default one.
    FolderWalkLimits limits;
    limits.time = std::chrono::minutes(2);
    EXPECT_EQ(folderSizeWithin("C:\\Many", limits), 60000u);
}

TEST(FolderSize, EntryAndTimeLimitsEndTheWalk) {
    FixtureMachine m;
    for (int i = 0; i < 100; ++i) m.folder("C:\\Tree\\d" + std::to_string(100 + i));
    for (int i = 0; i < 100; ++i) m.file("C:\\Tree\\f" + std::to_string(100 + i), "xx");
    // Folders count as entries but add nothing: 100 folders, then files of 2 bytes.
    EXPECT_EQ(folderSizeWithin("C:\\Tree", {1000, 1000, std::chrono::seconds(10)}), 200u);
    EXPECT_EQ(folderSizeWithin("C:\\Tree", {1000, 110, std::chrono::seconds(10)}), 20u);
    EXPECT_EQ(folderSizeWithin("C:\\Tree", {5, 1000, std::chrono::seconds(10)}), 10u);
    // The clock is read every 64th entry: an exhausted budget stops the walk there.
    EXPECT_EQ(folderSizeWithin("C:\\Tree", {1000, 1000, std::chrono::milliseconds(0)}), 0u);
    m.file("C:\\Flat\\a", "x");
    for (int i = 0; i < 99; ++i) m.file("C:\\Flat\\f" + std::to_string(100 + i), "x");
    EXPECT_EQ(folderSizeWithin("C:\\Flat", {1000, 1000, std::chrono::milliseconds(0)}), 64u);
}
