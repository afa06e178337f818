// Deleting leftovers on a real file system: to the Recycle Bin, a junction
// alone, never a protected folder.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>
#include <filesystem>

#include "engine/entry_folders.h"
#include "engine/deletion_report.h"
#include "tests/engine/removal_step.h"
#include "engine/text_conversion.h"
#include "tests/windows/windows_machine.h"

namespace {

// The engine takes paths as UTF-8, so every wide path from Win32 is converted here before it is
// passed in.
std::string utf8(const std::wstring& s) { return wideToUtf8(s); }

// Deletes the paths as the deletion step does, against what the machine holds now.
bool deleteAll(const std::vector<std::string>& paths) { return leftover_removal::removeEach(paths, otherPrograms({}, {})).allDone(); }

}  // namespace

TEST(WindowsPathDeletion, LeftoverFolderGoesToTheRecycleBin) {
    // Characters outside ASCII in the folder name make the test fail if the deletion passes the
    // path through an 8-bit code page, and the process id keeps two runs at once apart.
    const std::wstring name = L"Leftover \u6B8B\u7559." + std::to_wstring(GetCurrentProcessId());
    const std::wstring folder = winmachine::scratchFolder() + L"\\" + name;
    winmachine::createFile(folder + L"\\sub\\settings.ini", "[a]\n");
    winmachine::createFile(folder + L"\\app.log", "log");
    // This path is never created, yet deleteAll must still return true, so a path that is already
    // gone counts as done.
    const std::wstring missing = winmachine::scratchFolder() + L"\\never made";

    EXPECT_TRUE(deleteAll({utf8(folder), utf8(missing)}));
    EXPECT_FALSE(winmachine::exists(folder));

    // Wine's Recycle Bin is the host's trash in XDG_DATA_HOME.
    if (winmachine::runningOnWine()) {
        // Under Wine this variable points at the host's data folder; the assertion stops the test
        // before a null pointer would be converted.
        const char* data = std::getenv("XDG_DATA_HOME");
        ASSERT_NE(data, nullptr);
        // The folder keeps its name in the trash, so finding its nested settings.ini there shows
        // it was moved whole rather than deleted.
        const std::wstring trash = L"Z:" + utf8ToWide(data) + L"/Trash/files/" + name;
        EXPECT_TRUE(winmachine::exists(trash + L"/sub/settings.ini")) << utf8(trash);
    }
}

TEST(WindowsPathDeletion, ProtectedFoldersAreRefusedAndLogged) {
    // The marker sits inside Documents and carries the process id, so its survival shows that
    // nothing beneath the refused folder was touched.
    const std::wstring documents = winmachine::shellFolder(CSIDL_PERSONAL);
    const std::wstring marker = documents + L"\\talvoran-kept." + std::to_wstring(GetCurrentProcessId());
    winmachine::createFile(marker, "keep");
    EXPECT_FALSE(deleteAll({utf8(documents)}));
    EXPECT_TRUE(winmachine::exists(marker));
    // The marker is removed by hand so the user's real Documents folder does not keep it.
    DeleteFileW(marker.c_str());

    // The environment points TALVORAN_APP_DIR at scratch\app, so the refusal's log is expected in
    // that folder.
    const std::wstring log = winmachine::scratchFolder() + L"\\app\\detection.log";
    EXPECT_TRUE(winmachine::exists(log));
}

TEST(WindowsPathDeletion, JunctionIsRemovedAloneAndAJunctionToAProtectedFolderNotAtAll) {
    const std::wstring base = winmachine::scratchFolder() + L"\\junctions";
    const std::wstring target = base + L"\\real";
    winmachine::createFile(target + L"\\kept.txt", "kept");
    const std::wstring link = base + L"\\link";
    // Under Wine a Wine that cannot set reparse points skips the test; on Windows a failed
    // junction is a failure.
    if (!winmachine::createJunction(link, target)) {
        SKIP_ON_WINE("this Wine makes no junctions (FSCTL_SET_REPARSE_POINT)");
        FAIL() << "no junction could be made";
    }
    // These checks make sure the link really is a reparse point that resolves to the target, so a
    // plain copy of the folder cannot pass the checks below.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    ASSERT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT));
    ASSERT_TRUE(winmachine::exists(link + L"\\kept.txt"));

    EXPECT_TRUE(deleteAll({utf8(link)}));
    EXPECT_FALSE(winmachine::exists(link));
    // Only the link goes; the file reached through it stays in the real folder.
    EXPECT_TRUE(winmachine::exists(target + L"\\kept.txt"));

    const std::wstring toWindows = base + L"\\to-windows";
    ASSERT_TRUE(winmachine::createJunction(toWindows, winmachine::shellFolder(CSIDL_WINDOWS)));
    // A junction whose target is the Windows folder is refused as a whole, and the link is left in
    // place.
    EXPECT_FALSE(deleteAll({utf8(toWindows)}));
    EXPECT_TRUE(winmachine::exists(toWindows));
    // RemoveDirectoryW on a junction removes only the link, never the folder it points to.
    RemoveDirectoryW(toWindows.c_str());
}
