// Drives and volumes, on every backend: what the system drive looks like.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/types.h"
#include "platform/volumes.h"

using namespace platform;

namespace {

wchar_t systemDriveLetter() {
    std::wstring windows = windowsDirectory();
    // Falls back to C when the Windows folder is unknown; the letter is uppercased so letter minus
    // A is its bit in the drive mask.
    return windows.empty() ? L'C' : static_cast<wchar_t>(std::towupper(windows[0]));
}

// A letter the machine has no drive for, or 0.
wchar_t unusedLetter() {
    std::uint32_t mask = getLogicalDrives();
    // Bit i of the mask stands for letter A plus i; the scan runs from Z down to D, so it never
    // offers A, B or C and answers the highest free letter.
    for (int i = 25; i >= 3; --i)
        if (!(mask & (1u << i))) return static_cast<wchar_t>(L'A' + i);
    return 0;
}

}  // namespace

TEST(VolumesContract, SystemDriveIsListedAsFixedAndWritable) {
    const wchar_t letter = systemDriveLetter();
    EXPECT_NE(getLogicalDrives() & (1u << (letter - L'A')), 0u);

    const std::wstring root = std::wstring(1, letter) + L":\\";
    EXPECT_EQ(getDriveType(root), kDriveFixed);
    std::uint32_t flags = 0;
    ASSERT_EQ(getVolumeFileSystemFlags(root, &flags), kErrorSuccess);
    EXPECT_EQ(flags & kFileReadOnlyVolume, 0u);
}

TEST(VolumesContract, DriveStringsListEveryRootAndReportTheNeededSize) {
    // A size query answers the count needed including the list's final terminator; a too small
    // buffer gets that same count back, while a fitting one gets the count without it.
    const std::uint32_t needed = getLogicalDriveStrings(0, nullptr);
    ASSERT_GT(needed, 4u);
    std::vector<wchar_t> small(2, L'x');
    EXPECT_EQ(getLogicalDriveStrings(2, small.data()), needed);

    std::vector<wchar_t> buffer(needed, L'x');
    const std::uint32_t written = getLogicalDriveStrings(needed, buffer.data());
    ASSERT_EQ(written + 1, needed);
    std::vector<std::wstring> roots;
    for (const wchar_t* p = buffer.data(); *p; p += roots.back().size() + 1) roots.emplace_back(p);
    EXPECT_EQ(buffer[written], L'\0');
    std::uint32_t mask = 0;
    for (const auto& r : roots) {
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r.substr(1), L":\\");
        mask |= 1u << (std::towupper(r[0]) - L'A');
    }
    EXPECT_EQ(mask, getLogicalDrives());
}

TEST(VolumesContract, MissingDriveHasNoRootAndNoVolume) {
    const wchar_t letter = unusedLetter();
    if (!letter) GTEST_SKIP() << "every drive letter is in use";
    const std::wstring root = std::wstring(1, letter) + L":\\";
    EXPECT_EQ(getDriveType(root), kDriveNoRootDir);
    // A failed query must leave the flags as they were.
    std::uint32_t flags = 0x1234;
    EXPECT_NE(getVolumeFileSystemFlags(root, &flags), kErrorSuccess);
    EXPECT_EQ(flags, 0x1234u);
}
