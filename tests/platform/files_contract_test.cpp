// What the file functions promise, on every backend. Each case works in the
// run's scratch folder (see contract_support.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "platform/files.h"
#include "platform/types.h"
#include "tests/platform/contract_support.h"

using namespace platform;

namespace {

// Gives each case its own folder, named after the test, inside the run's scratch folder, so cases
// never see each other's files. SetUp makes that folder before the body runs, and path joins a
// leaf name under it with a backslash.
class FileAttributesContract : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        folder_ = contract::scratchFolder() + L"\\" + std::wstring(name.begin(), name.end());
        contract::createFolder(folder_);
    }
    std::wstring path(const std::wstring& leaf) const { return folder_ + L"\\" + leaf; }
    std::wstring folder_;
};

// These bits tell the kind of an entry: a plain file has neither bit, while a folder has the
// directory bit and, unless it is a link, not the reparse bit.
constexpr std::uint32_t kKindBits = kFileAttributeDirectory | kFileAttributeReparsePoint;

}  // namespace

TEST_F(FileAttributesContract, FileAndFolder) {
    contract::createFile(path(L"app.exe"), "MZ");
    contract::createFolder(path(L"Data"));
    const std::uint32_t file = getFileAttributes(path(L"app.exe"));
    ASSERT_NE(file, kInvalidFileAttributes);
    // A newly written file must have none of the kind, read-only or hidden bits set, yet must have
    // the archive bit.
    EXPECT_EQ(file & (kKindBits | kFileAttributeReadonly | kFileAttributeHidden), 0u);
    EXPECT_NE(file & kFileAttributeArchive, 0u);
    const std::uint32_t folder = getFileAttributes(path(L"Data"));
    ASSERT_NE(folder, kInvalidFileAttributes);
    // The folder must carry the directory bit and not the reparse bit.
    EXPECT_EQ(folder & kKindBits, kFileAttributeDirectory);
    EXPECT_EQ(folder & kFileAttributeReadonly, 0u);
}

TEST_F(FileAttributesContract, ReadOnlyFile) {
    contract::createFile(path(L"locked.txt"), "x");
    contract::setReadOnly(path(L"locked.txt"), true);
    EXPECT_NE(getFileAttributes(path(L"locked.txt")) & kFileAttributeReadonly, 0u);
    contract::setReadOnly(path(L"locked.txt"), false);
    EXPECT_EQ(getFileAttributes(path(L"locked.txt")) & kFileAttributeReadonly, 0u);
}

TEST_F(FileAttributesContract, PathsIgnoreCaseAndTakeEitherSlash) {
    contract::createFile(path(L"Sub\\Mixed Case.TXT"), "x");
    std::wstring upper = path(L"SUB\\mixed case.txt");
    // Folder and file spelled in a different case must still resolve to the plain file.
    EXPECT_EQ(getFileAttributes(upper) & kKindBits, 0u);
    std::wstring slashes = path(L"Sub\\Mixed Case.TXT");
    // Every separator becomes a forward slash, including those inside the scratch folder's own
    // path.
    std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
    EXPECT_NE(getFileAttributes(slashes), kInvalidFileAttributes);
    // Now the whole path is lowercased, scratch folder included, and it must still resolve.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towlower(c); });
    EXPECT_NE(getFileAttributes(upper), kInvalidFileAttributes);
}

TEST_F(FileAttributesContract, DotsAndTrailingSeparators) {
    contract::createFile(path(L"Sub\\file.txt"), "x");
    // The "." and ".." steps are folded away before the lookup, so this path names the same file.
    EXPECT_EQ(getFileAttributes(path(L"Sub\\..\\Sub\\.\\file.txt")) & kKindBits, 0u);
    EXPECT_EQ(getFileAttributes(path(L"Sub\\")) & kKindBits, kFileAttributeDirectory);
    // A trailing separator is accepted after a folder but makes a path to a file invalid, as does
    // any step below a file.
    EXPECT_EQ(getFileAttributes(path(L"Sub\\file.txt\\")), kInvalidFileAttributes);
    EXPECT_EQ(getFileAttributes(path(L"Sub\\file.txt\\more")), kInvalidFileAttributes);
    EXPECT_EQ(getFileAttributes(path(L"Missing\\file.txt")), kInvalidFileAttributes);
}

TEST_F(FileAttributesContract, TrailingDotsAndBlanksAreDropped) {
    contract::createFile(path(L"Sub\\file.txt"), "x");
    // Trailing dots and blanks on any step are dropped. The length streamed after each check
    // identifies the entry that failed.
    for (const wchar_t* file : {L"Sub\\file.txt.", L"Sub\\file.txt. . ", L"Sub.\\file.txt", L"SUB.\\FILE.TXT "})
        EXPECT_EQ(getFileAttributes(path(file)) & kKindBits, 0u) << std::wstring(file).size();
    // A ".." after the file name climbs back to Sub, and "..." drops down to "Sub" like any
    // trailing dots.
    for (const wchar_t* folder : {L"Sub.", L"Sub ", L"Sub\\file.txt\\..", L"Sub\\..."})
        EXPECT_EQ(getFileAttributes(path(folder)) & kKindBits, kFileAttributeDirectory) << std::wstring(folder).size();
    // Yet "Sub.." as a middle step must not resolve to Sub.
    EXPECT_EQ(getFileAttributes(path(L"Sub..\\file.txt")), kInvalidFileAttributes);
}

TEST_F(FileAttributesContract, DotFilesAreNotHidden) {
    CONTRACT_SKIP_ON_WINE("it marks files whose names start with a dot hidden, as Unix hides them");
    contract::createFile(path(L".settings"), "x");
    const std::uint32_t attrs = getFileAttributes(path(L".settings"));
    ASSERT_NE(attrs, kInvalidFileAttributes);
    // A name that starts with a dot must not get the hidden bit.
    EXPECT_EQ(attrs & kFileAttributeHidden, 0u);
}
