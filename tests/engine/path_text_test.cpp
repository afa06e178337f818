// Taking Windows paths apart: one reading of a path for every helper.
#include <gtest/gtest.h>

#include "engine/engine.h"

// A folder written with the separators or blanks an installer left after it
// is that folder, whichever helper takes it apart; a root stays a root.
TEST(PathText, TrailingSeparatorsAndBlanksAreNoPartOfThePath) {
    struct Case {
        std::string path, withoutTrailing, parent, last;
    } cases[] = {
        {"C:\\Apps\\Bin Tool", "C:\\Apps\\Bin Tool", "C:\\Apps", "Bin Tool"},
        {"C:\\Apps\\Bin Tool\\", "C:\\Apps\\Bin Tool", "C:\\Apps", "Bin Tool"},
        {"C:/Apps/Bin Tool//", "C:/Apps/Bin Tool", "C:/Apps", "Bin Tool"},
        {"C:\\Apps\\Bin Tool\\ \t", "C:\\Apps\\Bin Tool", "C:\\Apps", "Bin Tool"},
        {"C:\\Apps\\app.exe", "C:\\Apps\\app.exe", "C:\\Apps", "app.exe"},
        {"C:\\Apps", "C:\\Apps", "C:", "Apps"},
        {"C:\\", "C:\\", "C:", ""},
        {"C:\\\\ ", "C:\\", "C:", ""},
        {"\\\\server\\share\\", "\\\\server\\share", "\\\\server", "share"},
        {"app.exe", "app.exe", "", "app.exe"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutTrailingSeparators(c.path), c.withoutTrailing) << c.path;
        EXPECT_EQ(parentFolder(c.path), c.parent) << c.path;
        EXPECT_EQ(lastComponent(c.path), c.last) << c.path;
        const std::wstring wide(c.path.begin(), c.path.end());
        EXPECT_EQ(parentFolder(wide), std::wstring(c.parent.begin(), c.parent.end())) << c.path;
        EXPECT_EQ(lastComponent(wide), std::wstring(c.last.begin(), c.last.end())) << c.path;
    }
}

// A recorded path read as Windows opens it: blanks and dots end only the last
// component, a trailing separator makes the path a folder of its own.
TEST(PathText, FolderWindowsNamesKeepsTheBlanksWindowsKeeps) {
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"E:\\Apps\\Tool\\ ", "E:\\Apps\\Tool"},
        {"E:\\Apps\\Tool\\.", "E:\\Apps\\Tool"},
        {"E:\\Apps\\Tool\\", "E:\\Apps\\Tool"},
        {"E:/Apps/Tool//", "E:/Apps/Tool"},
        {"C:\\Apps\\Tool \\f.exe", "C:\\Apps\\Tool "},
        {"C:\\Apps\\Tool \\", "C:\\Apps\\Tool "},
        {"C:\\Apps\\Tool ", "C:\\Apps"},
        {"C:\\app.exe", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:\\ ", "C:\\"},
        {"\\\\server\\share\\f.exe", "\\\\server\\share"},
        {"app.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(folderWindowsNames(c.path), c.folder) << c.path;
}
