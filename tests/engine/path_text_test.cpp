// Taking Windows paths apart: one reading of a path for every helper.
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

// An ASCII text as a wide one.
std::wstring widened(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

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
        EXPECT_EQ(parentFolder(widened(c.path)), widened(c.parent)) << c.path;
        EXPECT_EQ(lastComponent(widened(c.path)), widened(c.last)) << c.path;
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

// A path is read as the folder Windows opens for it: a folder's index stream
// is that folder, in any component and any case, so the Windows folder
// written with one compares as the Windows folder; any other stream (a file's
// data, a named stream, a stream of no name) names no folder.
TEST(PathText, AFoldersIndexStreamIsThatFolder) {
    struct Case {
        const char* path;
        const char* opened;    // folderStreamsRead
        const char* keyPath;   // folderWindowsNames
        const char* compared;  // comparableFolder
    } cases[] = {
        {"C:\\Windows::$INDEX_ALLOCATION", "C:\\Windows", "C:\\Windows", "c:\\windows"},
        {"C:\\Windows:$I30:$INDEX_ALLOCATION", "C:\\Windows", "C:\\Windows", "c:\\windows"},
        {"c:/windows::$index_allocation/", "c:/windows/", "c:/windows", "c:\\windows"},
        {"C:\\Windows::$Index_Allocation. ", "C:\\Windows", "C:\\Windows", "c:\\windows"},
        {"C:\\Windows:$i30:$INDEX_ALLOCATION\\System32\\drivers.dll", "C:\\Windows\\System32\\drivers.dll",
         "C:\\Windows\\System32", "c:\\windows\\system32\\drivers.dll"},
        {"\\\\?\\C:\\Apps\\Tool::$INDEX_ALLOCATION", "\\\\?\\C:\\Apps\\Tool", "\\\\?\\C:\\Apps\\Tool",
         "\\\\?\\c:\\apps\\tool"},
        {"\\\\server\\share\\Tool::$INDEX_ALLOCATION", "\\\\server\\share\\Tool", "\\\\server\\share\\Tool",
         "\\\\server\\share\\tool"},
        // Streams that are no folder's index.
        {"D:\\App::$DATA", "", "", "d:\\app::$data"},
        {"C:\\Apps\\notes.txt:tag", "", "", "c:\\apps\\notes.txt:tag"},
        {"C:\\Apps\\Tool:$I30", "", "", "c:\\apps\\tool:$i30"},
        {"C:\\::$INDEX_ALLOCATION", "", "", "c:\\::$index_allocation"},
        {"C:\\Apps\\Tool::$INDEX_ALLOCATION::$INDEX_ALLOCATION", "", "",
         "c:\\apps\\tool::$index_allocation::$index_allocation"},
        {"C:\\Apps::$DATA\\Tool", "", "", "c:\\apps::$data\\tool"},
        // The drive's colon is no stream's.
        {"C:\\Apps\\Tool\\", "C:\\Apps\\Tool\\", "C:\\Apps\\Tool", "c:\\apps\\tool"},
        {"C:", "C:", "", "c:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderStreamsRead(c.path), c.opened) << c.path;
        EXPECT_EQ(folderWindowsNames(c.path), c.keyPath) << c.path;
        EXPECT_EQ(comparableFolder(c.path), c.compared) << c.path;
        EXPECT_EQ(comparableFolder(widened(c.path)), widened(c.compared)) << c.path;
    }
}
