// Icons of files, the desktop's windows and the common application data
// folder, on every backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/icons.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "tests/platform/contract_support.h"
#include "tests/support/icon_files.h"

using namespace platform;
using namespace icon_files;

namespace {

// Builds .ico files and executables holding icon groups in a scratch folder, then checks what
// shellDefExtractIcon and extractIconEx return from them: which stored entry answers each
// requested size, how each pixel encoding is drawn, which index finds which group, and that broken
// or iconless files give null images. near and expectQuadrants compare drawn pixels with a small
// tolerance, sampling one point in each quadrant. Further cases check the process image path
// query, the common application data folder, the wallpaper setting and the caption metrics.
// Colours are ARGB words with alpha in the top byte.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kClear = 0x00000000;
// Drawn pixels come back premultiplied: alpha 0x80 is 128 of 255, so red 0xFF becomes about 255 ×
// 128 / 255 = 128 = 0x80, giving 0x80800000.
constexpr std::uint32_t kHalfRed = 0x80FF0000, kHalfRedPremultiplied = 0x80800000;

// Pixels drawn by the system may differ by rounding in each byte.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected) {
    // Each of the four bytes is compared separately, so 0x807F0000 passes against 0x80800000 (one
    // byte off by one) but 0x80780000 fails (off by eight).
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 2)
            return ::testing::AssertionFailure() << std::hex << "pixel 0x" << actual << ", expected 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// Checks the middle of each quadrant of a size x size image.
void expectQuadrants(const IconImage& image, int size, std::uint32_t topLeft, std::uint32_t topRight,
                     std::uint32_t bottomLeft, std::uint32_t bottomRight) {
    ASSERT_EQ(image.width, size);
    ASSERT_EQ(image.height, size);
    ASSERT_EQ(image.argb.size(), static_cast<std::size_t>(size * size));
    // For a 32-pixel image a is 8 and b is 24, the middles of the 16-pixel quadrants, away from
    // edges where scaling blends neighbours.
    const int a = size / 4, b = size * 3 / 4;
    EXPECT_TRUE(near(image.pixel(a, a), topLeft)) << "top left";
    EXPECT_TRUE(near(image.pixel(b, a), topRight)) << "top right";
    EXPECT_TRUE(near(image.pixel(a, b), bottomLeft)) << "bottom left";
    EXPECT_TRUE(near(image.pixel(b, b), bottomRight)) << "bottom right";
}

void expectSolid(const IconImage& image, int size, std::uint32_t colour) {
    expectQuadrants(image, size, colour, colour, colour, colour);
}

}  // namespace

TEST(IconsContract, IcoFileGivesTheEntryNearestEachSize) {
    const auto path = contract::scratchFile("sizes.ico", icoFile({{solid(16, kRed), Encoding::Dib32},
                                                             {solid(32, kGreen), Encoding::Dib8},
                                                             {quadrants(64, kRed, kGreen, kBlue, kClear), Encoding::Png}}));
    // Three entries of 16, 32 and 64 pixels: asking for 64 gets the PNG entry exactly, Large gets
    // the 32-pixel palette entry and Small the 16-pixel one.
    expectQuadrants(shellDefExtractIcon(path, 0, 64), 64, kRed, kGreen, kBlue, kClear);
    expectSolid(extractIconEx(path, 0, IconSize::Large), 32, kGreen);
    expectSolid(extractIconEx(path, 0, IconSize::Small), 16, kRed);
    // Index 1 asks for a second icon, which an .ico file cannot hold, so both calls must give
    // null.
    EXPECT_TRUE(shellDefExtractIcon(path, 1, 64).isNull()) << "an .ico file holds one icon";
    EXPECT_TRUE(extractIconEx(path, 1, IconSize::Large).isNull());
}

TEST(IconsContract, EveryStorageOfAnIconImageDrawsAlike) {
    struct Case {
        const char* name;
        Encoding encoding;
        std::uint32_t colours[4];
        std::uint32_t drawn[4];
    };
    // Half-alpha inputs are expected back premultiplied; the 1-bit case can hold only two palette
    // colours, so it uses white and black plus the mask for the clear quadrant.
    const Case cases[] = {
        {"png", Encoding::Png, {kRed, kGreen, kBlue, kClear}, {kRed, kGreen, kBlue, kClear}},
        {"png-half-alpha", Encoding::Png, {kRed, kHalfRed, kBlue, kClear}, {kRed, kHalfRedPremultiplied, kBlue, kClear}},
        {"dib32", Encoding::Dib32, {kRed, kGreen, kBlue, kClear}, {kRed, kGreen, kBlue, kClear}},
        {"dib32-half-alpha", Encoding::Dib32, {kRed, kHalfRed, kBlue, kClear}, {kRed, kHalfRedPremultiplied, kBlue, kClear}},
        {"dib32-mask-only", Encoding::Dib32NoAlpha, {kRed, kGreen, kBlue, kClear}, {kRed, kGreen, kBlue, kClear}},
        {"dib24", Encoding::Dib24, {kRed, kGreen, kBlue, kClear}, {kRed, kGreen, kBlue, kClear}},
        {"dib8", Encoding::Dib8, {kRed, kGreen, kBlue, kClear}, {kRed, kGreen, kBlue, kClear}},
        {"dib4", Encoding::Dib4, {kRed, kGreen, kBlue, kClear}, {kRed, kGreen, kBlue, kClear}},
        {"dib1", Encoding::Dib1, {kWhite, kBlack, kClear, kWhite}, {kWhite, kBlack, kClear, kWhite}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image{quadrants(32, c.colours[0], c.colours[1], c.colours[2], c.colours[3]), c.encoding};
        // Each encoding gets its own file name so that one case's file never answers another.
        const auto path = contract::scratchFile(std::string(c.name) + ".ico", icoFile({image}));
        expectQuadrants(extractIconEx(path, 0, IconSize::Large), 32, c.drawn[0], c.drawn[1], c.drawn[2], c.drawn[3]);
    }
}

TEST(IconsContract, ExecutableIconsByPositionAndByResourceId) {
    // Group 0 is named, the others have numeric ids; group 205 holds a 16-pixel 24-bit entry and a
    // 48-pixel PNG entry so both sizes can be asked for.
    const std::vector<Group> groups = {
        {0, "APPICON", {{solid(32, kRed), Encoding::Dib32}}},
        {101, "", {{solid(32, kGreen), Encoding::Dib32}}},
        {205, "", {{solid(16, kWhite), Encoding::Dib24}, {solid(48, kBlue), Encoding::Png}}},
    };
    // The same groups are checked in a 64-bit and a 32-bit executable layout.
    for (bool pe32Plus : {true, false}) {
        SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
        const auto path = contract::scratchFile(pe32Plus ? "icons64.exe" : "icons32.exe", peFile(groups, pe32Plus));
        expectSolid(extractIconEx(path, 0, IconSize::Large), 32, kRed);  // named groups come first
        expectSolid(extractIconEx(path, 1, IconSize::Large), 32, kGreen);
        // A negative index means a resource id, so -101 finds the same green group that position 1
        // finds.
        expectSolid(extractIconEx(path, -101, IconSize::Large), 32, kGreen);
        expectSolid(shellDefExtractIcon(path, 2, 48), 48, kBlue);
        expectSolid(shellDefExtractIcon(path, -205, 48), 48, kBlue);
        expectSolid(extractIconEx(path, -205, IconSize::Small), 16, kWhite);
        // Position 3 is past the three groups and id 7 is not used, so both must give null.
        EXPECT_TRUE(extractIconEx(path, 3, IconSize::Large).isNull());
        EXPECT_TRUE(shellDefExtractIcon(path, -7, 64).isNull());
    }
}

TEST(IconsContract, LargeSizeScalesTheNearestEntry) {
    const auto path = contract::scratchFile("scaled.exe", peFile({{1, "", {{quadrants(32, kRed, kGreen, kBlue, kWhite), Encoding::Dib32}}}}));
    // The only entry is 32 pixels; asking for 64 must scale it to 64 and keep each quadrant's
    // colour.
    expectQuadrants(shellDefExtractIcon(path, 0, 64), 64, kRed, kGreen, kBlue, kWhite);
}

TEST(IconsContract, InvisibleIconIsDrawnFullyTransparent) {
    const auto path = contract::scratchFile("invisible.ico", icoFile({{solid(32, kClear), Encoding::Dib32}}));
    const IconImage image = extractIconEx(path, 0, IconSize::Large);
    ASSERT_FALSE(image.isNull());
    // A fully transparent icon is still an image, not null, and every pixel's alpha byte must be
    // zero.
    for (std::uint32_t px : image.argb) ASSERT_EQ(px >> 24, 0u);
}

TEST(IconsContract, FilesWithoutIconsGiveNullImages) {
    const std::string ico = icoFile({{solid(32, kRed), Encoding::Dib32}});
    const std::vector<std::wstring> paths = {
        contract::scratchFile("noicons.exe", peFile({})),
        contract::scratchFile("picture.png", pngFile(solid(32, kRed))),
        contract::scratchFile("text.txt", "just text"),
        contract::scratchFile("empty.ico", ""),
        contract::scratchFile("header-only.ico", ico.substr(0, 22)),
        contract::scratchFile("missing-folder.ico", "").substr(0, 3) + L"talvoran-no-such-folder\\x.ico",
    };
    for (const auto& path : paths) {
        // The wide path is narrowed character by character for the trace message only.
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_TRUE(shellDefExtractIcon(path, 0, 64).isNull());
        EXPECT_TRUE(extractIconEx(path, 0, IconSize::Large).isNull());
        EXPECT_TRUE(extractIconEx(path, 0, IconSize::Small).isNull());
    }
}

TEST(IconsContract, TruncatedExecutableGivesNullImages) {
    // Wine 8 reads past the end of a truncated executable and crashes; Windows refuses the file.
    if (contract::runningOnWine()) GTEST_SKIP() << "Wine crashes on truncated executables";
    const std::string exe = peFile({{1, "", {{solid(32, kRed), Encoding::Png}}}});
    // Keeping half the bytes cuts the file somewhere inside, so the icon data it points to is
    // incomplete.
    const auto path = contract::scratchFile("half.exe", exe.substr(0, exe.size() / 2));
    EXPECT_TRUE(shellDefExtractIcon(path, 0, 64).isNull());
    EXPECT_TRUE(extractIconEx(path, 0, IconSize::Large).isNull());
    EXPECT_TRUE(extractIconEx(path, 0, IconSize::Small).isNull());
}

TEST(DesktopContract, ProcessThatCannotBeOpenedHasNoImagePath) {
    // Process id 0 cannot be opened, so there is no image path; every visible titled window must
    // belong to a real process.
    EXPECT_FALSE(processImagePath(0).has_value());
    for (const auto& window : topLevelWindows()) {
        if (window.visible && !window.title.empty()) {
            EXPECT_NE(window.processId, 0u);
        }
    }
}

TEST(EnvironmentContract, CommonAppDataFolderIsAnExistingFolder) {
    const std::wstring folder = commonAppDataFolder();
    ASSERT_GE(folder.size(), 3u);
    // A drive-letter path such as C:\ProgramData has ":\" at positions 1 and 2.
    EXPECT_EQ(folder.substr(1, 2), L":\\");
    const std::uint32_t attributes = getFileAttributes(folder);
    ASSERT_NE(attributes, kInvalidFileAttributes);
    EXPECT_TRUE(attributes & kFileAttributeDirectory);
}

TEST(DesktopContract, WallpaperPathIsTheUsersSetting) {
    std::wstring path;
#ifdef _WIN32
    // On a real desktop the wallpaper is read but never changed.
    if (!contract::runningOnWine()) {
        // A real desktop: its wallpaper is left alone; the answer is a path or empty.
        ASSERT_TRUE(desktopWallpaperPath(&path));
        if (!path.empty()) {
            EXPECT_EQ(path.substr(1, 2), L":\\");
        }
        return;
    }
#endif
    // A scratch machine or Wine prefix: the setting is ours to write before
    // the first query of this process.
    RegHandle key = 0;
    ASSERT_EQ(regCreateKey(kHkeyCurrentUser, L"Control Panel\\Desktop", kKeyWrite, &key), 0);
    const std::wstring wallpaper = L"C:\\Users\\Public\\wall paper.png";
    // The byte count includes the terminator: the 30-character value takes 31 wide characters, 62
    // bytes where wchar_t has two bytes.
    ASSERT_EQ(regSetValue(key, L"Wallpaper", kRegSz, wallpaper.c_str(),
                          static_cast<std::uint32_t>((wallpaper.size() + 1) * sizeof(wchar_t))),
              0);
    regCloseKey(key);
    ASSERT_TRUE(desktopWallpaperPath(&path));
    // The value must come back exactly as written, space included.
    EXPECT_EQ(path, wallpaper);
}

// Windows reads the title bars' settings when the user logs on (Wine when its
// server starts), so a case cannot set them; the hosted machine's own source
// of them has its own test.
TEST(DesktopContract, CaptionMetricsDescribeATitleBar) {
    CaptionMetrics caption;
    ASSERT_TRUE(captionMetrics(&caption));
    EXPECT_FALSE(caption.fontFace.empty());
    EXPECT_LT(caption.fontFace.size(), 32u) << "a LOGFONTW's face name holds 31 characters";
    // A font height may be negative, so only its magnitude is held to the 6 to 200 range.
    EXPECT_GE(std::abs(caption.fontHeight), 6);
    EXPECT_LE(std::abs(caption.fontHeight), 200);
    EXPECT_GE(caption.fontWeight, 0);
    EXPECT_LE(caption.fontWeight, 1000);
    EXPECT_GE(caption.buttonWidth, 8);
    EXPECT_GE(caption.buttonHeight, 8);
    EXPECT_LE(caption.buttonWidth, 400);
    EXPECT_LE(caption.buttonHeight, 400);
}
