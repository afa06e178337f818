// Listing a folder, on every backend.
#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/types.h"

using namespace platform;

namespace {

// Lowercases each wide character with towlower, so names can be compared without regard to case.
// The string is taken by value, and that copy is the one changed and returned.
std::wstring lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

}  // namespace

TEST(DirectoryContract, ListsDirectEntriesWithTheirKinds) {
    const std::wstring windows = windowsDirectory();
    const std::wstring system = systemDirectory();
    // Keeps what follows the last backslash or slash of the system directory, lowercased. If there
    // is no separator, npos + 1 wraps to 0 and the whole string is kept.
    const std::wstring systemName = lower(system.substr(system.find_last_of(L"\\/") + 1));
    // Each check runs twice, once on the folder as given and once with a trailing backslash, so
    // both spellings must list the same entries.
    for (const std::wstring& folder : {windows, windows + L"\\"}) {
        SCOPED_TRACE(std::string(folder.begin(), folder.end()));
        DirectoryListing listing(folder);
        EXPECT_EQ(listing.error(), kErrorSuccess);
        bool sawSystem = false;
        FindData entry;
        while (listing.next(&entry)) {
            EXPECT_NE(entry.fileName, L".");
            EXPECT_NE(entry.fileName, L"..");
            // Entry names must be bare names, with no path part.
            EXPECT_EQ(entry.fileName.find_first_of(L"\\/"), std::wstring::npos);
            if (lower(entry.fileName) == systemName) {
                sawSystem = true;
                // The system folder's entry must carry the directory bit and report a size of 0.
                EXPECT_NE(entry.attributes & kFileAttributeDirectory, 0u);
                EXPECT_EQ(entry.fileSize, 0u);
            }
            if (!(entry.attributes & kFileAttributeReparsePoint)) {
                EXPECT_EQ(entry.reparseTag, 0u);
            }
        }
        // Once next returns false, the error must be the end-of-list code rather than a failure,
        // and any further next call must stay false.
        EXPECT_EQ(listing.error(), kErrorNoMoreFiles);
        EXPECT_TRUE(sawSystem);
        EXPECT_FALSE(listing.next(&entry));
    }
}

TEST(DirectoryContract, MissingFolderFailsToOpen) {
    // Both the folder and its parent are missing. The listing must fail with an error that is
    // neither success nor end-of-list, and next must return nothing.
    DirectoryListing listing(windowsDirectory() + L"\\TalvoranNoSuchFolder\\Deeper");
    FindData entry;
    EXPECT_FALSE(listing.next(&entry));
    EXPECT_NE(listing.error(), kErrorSuccess);
    EXPECT_NE(listing.error(), kErrorNoMoreFiles);
}
