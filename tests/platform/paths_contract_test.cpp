// What the path functions promise, on every backend.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/platform/contract_support.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/process_handles.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/types.h"

using namespace platform;

namespace {

// Gives each case a fresh folder under the local application data folder, removing any leftover
// from an earlier run first and removing it again afterwards, so cases start from nothing and
// leave nothing. The cases check attribute queries, long and weakly canonical path names,
// directory links, permanent and single-file removal, reading with a byte limit, and a folder
// removal deferred until a process ends. exists and makeLink are the fixture's helpers; isNotFound
// accepts either of the two not-found codes, since a missing file and a missing parent folder may
// be reported differently.
class PathsContract : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring local;
        ASSERT_EQ(getFolderPath(kCsidlLocalAppData, &local), 0);
        base_ = local + L"\\TalvoranPathsContract";
        // A folder left by an aborted run is removed first so createDirectory below can succeed.
        removePermanently(base_);
        ASSERT_EQ(createDirectory(base_), kErrorSuccess);
    }
    void TearDown() override { removePermanently(base_); }
    bool exists(const std::wstring& p) {
        std::uint32_t attrs = 0;
        // Any successful attribute query counts as existing, whether file, folder or link.
        return queryFileAttributes(p, &attrs) == kErrorSuccess;
    }
    // A directory link at link pointing to target, or a skip where links cannot be made.
    bool makeLink(const std::wstring& link, const std::wstring& target) {
        // The final argument asks for a directory link; a false result lets the caller skip
        // instead of failing.
        return createSymbolicLink(link, target, true) == kErrorSuccess;
    }
    std::wstring base_;
};

bool isNotFound(long error) { return error == kErrorFileNotFound || error == kErrorPathNotFound; }

}  // namespace

TEST_F(PathsContract, AttributesOfFilesFoldersAndMissingPaths) {
    ASSERT_EQ(writeFileBytes(base_ + L"\\a.txt", "abc"), kErrorSuccess);
    std::uint32_t attrs = 0;
    ASSERT_EQ(queryFileAttributes(base_, &attrs), kErrorSuccess);
    EXPECT_TRUE(attrs & kFileAttributeDirectory);
    ASSERT_EQ(queryFileAttributes(base_ + L"\\a.txt", &attrs), kErrorSuccess);
    EXPECT_FALSE(attrs & kFileAttributeDirectory);
    // A missing name in an existing folder and a name under a missing folder must both give a
    // not-found code.
    EXPECT_TRUE(isNotFound(queryFileAttributes(base_ + L"\\missing", &attrs)));
    EXPECT_TRUE(isNotFound(queryFileAttributes(base_ + L"\\missing\\deeper", &attrs)));
}

TEST_F(PathsContract, LongPathNameOfExistingAndMissingPaths) {
    std::wstring longPath;
    ASSERT_EQ(getLongPathName(base_, &longPath), kErrorSuccess);
    // A path already in long form comes back unchanged.
    EXPECT_EQ(longPath, base_);
    EXPECT_TRUE(isNotFound(getLongPathName(base_ + L"\\missing", &longPath)));
}

TEST_F(PathsContract, WeaklyCanonicalResolvesDotsAndKeepsTheMissingTail) {
    ASSERT_EQ(createDirectory(base_ + L"\\sub"), kErrorSuccess);
    std::wstring canonicalBase, resolved;
    // The expected value builds on the canonical form of base_ rather than base_ itself, so only
    // the tail is under test.
    ASSERT_EQ(weaklyCanonicalPath(base_, &canonicalBase), kErrorSuccess);
    // sub\..\sub\.\missing\x reduces to sub\missing\x; the missing part is kept as written instead
    // of failing.
    ASSERT_EQ(weaklyCanonicalPath(base_ + L"\\sub\\..\\sub\\.\\missing\\x", &resolved), kErrorSuccess);
    EXPECT_EQ(resolved, canonicalBase + L"\\sub\\missing\\x");
}

TEST_F(PathsContract, LinksResolveToTheirTargetAndGoAlone) {
    ASSERT_EQ(createDirectory(base_ + L"\\target"), kErrorSuccess);
    ASSERT_EQ(writeFileBytes(base_ + L"\\target\\keep.txt", "keep"), kErrorSuccess);
    ASSERT_EQ(createDirectory(base_ + L"\\doomed"), kErrorSuccess);
    if (!makeLink(base_ + L"\\doomed\\link", base_ + L"\\target")) GTEST_SKIP() << "links cannot be created here";
    CONTRACT_SKIP_ON_WINE("Wine creates the link but cannot examine it afterwards");

    std::uint32_t attrs = 0;
    ASSERT_EQ(queryFileAttributes(base_ + L"\\doomed\\link", &attrs), kErrorSuccess);
    // The link itself reports a reparse point, not its target's attributes.
    EXPECT_TRUE(attrs & kFileAttributeReparsePoint);
    std::wstring viaLink, target;
    ASSERT_EQ(weaklyCanonicalPath(base_ + L"\\doomed\\link\\x", &viaLink), kErrorSuccess);
    ASSERT_EQ(weaklyCanonicalPath(base_ + L"\\target", &target), kErrorSuccess);
    // A path through the link resolves to the same place as the target: doomed\link\x gives
    // target\x.
    EXPECT_EQ(viaLink, target + L"\\x");

    // The folder holding the link goes with the link; the target stays whole.
    EXPECT_EQ(removePermanently(base_ + L"\\doomed"), kErrorSuccess);
    EXPECT_FALSE(exists(base_ + L"\\doomed"));
    EXPECT_TRUE(exists(base_ + L"\\target\\keep.txt"));

    // Link creation already succeeded once, so a failure here is a real error, not a skip.
    ASSERT_TRUE(makeLink(base_ + L"\\link2", base_ + L"\\target"));
    EXPECT_EQ(removeLink(base_ + L"\\link2"), kErrorSuccess);
    EXPECT_FALSE(exists(base_ + L"\\link2"));
    EXPECT_TRUE(exists(base_ + L"\\target\\keep.txt"));
    // removeLink refuses a real folder and leaves its contents alone.
    EXPECT_NE(removeLink(base_ + L"\\target"), kErrorSuccess) << "a real folder is not a link";
    EXPECT_TRUE(exists(base_ + L"\\target\\keep.txt"));
}

TEST_F(PathsContract, WeaklyCanonicalFollowsALinkInAParent) {
    ASSERT_EQ(createDirectory(base_ + L"\\Long"), kErrorSuccess);
    ASSERT_EQ(createDirectory(base_ + L"\\Long\\Tool"), kErrorSuccess);
    if (!makeLink(base_ + L"\\Short", base_ + L"\\Long")) GTEST_SKIP() << "links cannot be created here";
    CONTRACT_SKIP_ON_WINE("Wine creates the link but cannot examine it afterwards");

    // An existing folder and a missing one below it, both named through the
    // link: the same final path as by the long name.
    std::wstring longTool, viaLink, missing;
    ASSERT_EQ(weaklyCanonicalPath(base_ + L"\\Long\\Tool", &longTool), kErrorSuccess);
    ASSERT_EQ(weaklyCanonicalPath(base_ + L"\\Short\\Tool", &viaLink), kErrorSuccess);
    // The path through the Short link and the path through Long must end up identical.
    EXPECT_EQ(viaLink, longTool);
    ASSERT_EQ(weaklyCanonicalPath(base_ + L"\\Short\\Tool\\Gone\\x", &missing), kErrorSuccess);
    // The missing tail Gone\x is appended to the resolved existing part.
    EXPECT_EQ(missing, longTool + L"\\Gone\\x");
    EXPECT_EQ(removeLink(base_ + L"\\Short"), kErrorSuccess);
}

TEST_F(PathsContract, PermanentRemovalOfFoldersFilesAndMissingPaths) {
    ASSERT_EQ(createDirectory(base_ + L"\\tree"), kErrorSuccess);
    ASSERT_EQ(createDirectory(base_ + L"\\tree\\deep"), kErrorSuccess);
    ASSERT_EQ(writeFileBytes(base_ + L"\\tree\\deep\\f.bin", std::string(1000, 'z')), kErrorSuccess);
    ASSERT_EQ(writeFileBytes(base_ + L"\\single.txt", "s"), kErrorSuccess);
    EXPECT_EQ(removePermanently(base_ + L"\\tree"), kErrorSuccess);
    EXPECT_EQ(removePermanently(base_ + L"\\single.txt"), kErrorSuccess);
    EXPECT_FALSE(exists(base_ + L"\\tree"));
    EXPECT_FALSE(exists(base_ + L"\\single.txt"));
    // Removing something already gone reports not found rather than success.
    EXPECT_TRUE(isNotFound(removePermanently(base_ + L"\\tree")));
}

TEST_F(PathsContract, DeleteFileRemovesOneFileAndNoFolder) {
    ASSERT_EQ(writeFileBytes(base_ + L"\\App.lnk", "x"), kErrorSuccess);
    ASSERT_EQ(createDirectory(base_ + L"\\folder"), kErrorSuccess);
    EXPECT_EQ(deleteFile(base_ + L"\\App.lnk"), kErrorSuccess);
    EXPECT_FALSE(exists(base_ + L"\\App.lnk"));
    EXPECT_TRUE(isNotFound(deleteFile(base_ + L"\\App.lnk")));
    // deleteFile handles a single file only and must refuse a folder, leaving it in place.
    EXPECT_NE(deleteFile(base_ + L"\\folder"), kErrorSuccess);
    EXPECT_TRUE(exists(base_ + L"\\folder"));
}

TEST_F(PathsContract, DeferredRemovalWaitsForTheProcessThenRemovesThatFolderAlone) {
    CONTRACT_SKIP_ON_WINE("Wine has no Windows PowerShell; WindowsDeferredRemoval runs its cmd.exe part");
    // The name mixes characters that command lines give meaning to, so the removal must quote it
    // correctly for either shell.
    const std::string name = "Talvoran & Co (x86) 100% ok!";
    const std::wstring base = contract::scratchFolder() + L"\\Deferred";
    const std::wstring folder = base + L"\\" + std::wstring(name.begin(), name.end());
    // Two sibling folders, one named Talvoran and one with the name plus " old", must survive,
    // showing that only the exact folder is removed.
    for (const std::wstring& f : {folder, base + L"\\Talvoran", folder + L" old"})
        contract::createFile(f + L"\\data.txt", "d");
    // A program running from the folder, as the removal program does.
    std::wstring parameters;
    const std::wstring program = contract::waitingProgram("Deferred\\" + name + "\\uninstaller.exe", &parameters);
    ProcessHandle process = 0;
    ASSERT_EQ(shellExecute(L"open", program, parameters, L"", kSwHide, &process), kErrorSuccess);

    const std::wstring system = systemDirectory();
    // Removal waits for the given process id and receives both the PowerShell and the cmd.exe
    // paths.
    ASSERT_EQ(removeFolderAfterProcessEnds(folder, processIdOf(process),
                                           system + L"\\WindowsPowerShell\\v1.0\\powershell.exe", system + L"\\cmd.exe"),
              kErrorSuccess);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Half a second later the folder must still be there while its program runs.
    EXPECT_TRUE(exists(folder + L"\\data.txt")) << "removed while the process still ran";

    // Ending the program that holds the folder is what lets the deferred removal proceed; one
    // process is expected to end.
    EXPECT_EQ(endProcessesInFolder(folder, L"uninstaller.exe", 5000), 1);
    EXPECT_EQ(msgWaitForProcess(process, 30000), kWaitObject0);
    closeProcessHandle(process);
    // Polls up to 300 times at 100 ms, about 30 seconds, for the folder to go.
    for (int i = 0; i < 300 && exists(folder); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(exists(folder));
    EXPECT_TRUE(exists(base + L"\\Talvoran\\data.txt"));
    EXPECT_TRUE(exists(folder + L" old\\data.txt"));
}

TEST_F(PathsContract, ReadsAFileUpToALimit) {
    ASSERT_EQ(writeFileBytes(base_ + L"\\data.bin", std::string("0123456789")), kErrorSuccess);
    std::string bytes;
    ASSERT_EQ(readFileBytes(base_ + L"\\data.bin", 100, &bytes), kErrorSuccess);
    EXPECT_EQ(bytes, "0123456789");
    // Names match without case, and the limit of 4 keeps only the first four bytes.
    ASSERT_EQ(readFileBytes(base_ + L"\\DATA.BIN", 4, &bytes), kErrorSuccess);
    EXPECT_EQ(bytes, "0123");
    EXPECT_TRUE(isNotFound(readFileBytes(base_ + L"\\missing.bin", 100, &bytes)));
    // Reading a folder must fail rather than give bytes.
    EXPECT_NE(readFileBytes(base_, 100, &bytes), kErrorSuccess) << "a folder is no file";
}
