// Damaged icon files on the hosted machine: every one gives a null image or a
// picture, never a crash or a read outside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/hosted/icon_reader.h"
#include "platform/hosted/png_decode.h"
#include "tests/support/fixture_machine.h"
#include "tests/support/icon_files.h"

using namespace icon_files;
using platform::hosted::readFileIcon;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kClear = 0;

class DamagedIcons : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& bytes) {
        auto path = machine_.root() / "damaged.bin";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // Both icon sizes the shell asks for; only says whether something was drawn.
    bool anyIcon(const std::string& bytes, int index = 0) {
        auto path = write(bytes);
        bool large = !readFileIcon(path, index, 32).isNull();
        bool huge = !readFileIcon(path, index, 64).isNull();
        return large || huge;
    }
    FixtureMachine machine_;
};

void put32At(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

const std::vector<Image> kImages = {{quadrants(16, kRed, kGreen, kBlue, kClear), Encoding::Dib8},
                                    {quadrants(32, kRed, kGreen, kBlue, kClear), Encoding::Dib32},
                                    {quadrants(48, kRed, kGreen, kBlue, kClear), Encoding::Png}};

}  // namespace

TEST_F(DamagedIcons, EveryTruncationOfAnIcoOrExecutable) {
    for (const std::string& whole : {icoFile(kImages), peFile({{1, "", kImages}, {2, "", kImages}}, true),
                                     peFile({{1, "", kImages}}, false)}) {
        ASSERT_TRUE(anyIcon(whole));
        // Every cut within the headers and directories, a sample of cuts within the image data.
        for (std::size_t length = 0; length < whole.size(); length += length < 0x400 ? 1 : 61)
            anyIcon(whole.substr(0, length));
    }
}

TEST_F(DamagedIcons, RandomlyCorruptedBytes) {
    const std::string files[] = {icoFile(kImages), peFile({{7, "", kImages}}, true)};
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (const auto& whole : files) {
        for (int round = 0; round < 600; ++round) {
            std::string bytes = whole;
            for (int flips = 0; flips < 4; ++flips) {
                // Mostly the headers and directories, where a flip changes offsets and counts.
                std::size_t limit = next() % 4 ? std::min<std::size_t>(bytes.size(), 0x300) : bytes.size();
                bytes[(next() >> 8) % limit] = static_cast<char>(next() >> 16);
            }
            anyIcon(bytes, round % 3 - 1);
        }
    }
}

TEST_F(DamagedIcons, CraftedOffsetsAndSizes) {
    // One group with one image: the resource section starts at file offset 0x200
    // with the root (32 bytes), the two type directories (24 bytes each), the two
    // language directories (24 bytes each), then the data entries of the icon
    // image and of the group (16 bytes each).
    const std::string exe = peFile({{1, "", {{solid(32, kRed), Encoding::Dib32}}}});
    ASSERT_TRUE(anyIcon(exe));
    const std::size_t root = 0x200, iconDataEntry = 0x200 + 128;
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"group type points back at the root", root + 16 + 12, 0x80000000u},
        {"group type points past the section", root + 16 + 12, 0x80FFFFF0u},
        {"image data beyond every section", iconDataEntry, 0x7FFFFFF0u},
        {"image size beyond the file", iconDataEntry + 4, 0xFFFFFF00u},
        {"root claims 65535 entries", root + 12, 0xFFFFFFFFu},
        {"PE header offset past the end", 0x3C, 0xFFFFFFF0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = exe;
        put32At(bytes, c.at, c.value);
        EXPECT_FALSE(anyIcon(bytes));
    }

    std::string ico = icoFile({{solid(32, kRed), Encoding::Dib24}});
    std::string manyEntries = ico;
    manyEntries[4] = manyEntries[5] = '\xFF';
    EXPECT_FALSE(anyIcon(manyEntries));
    std::string wide = ico;
    put32At(wide, 22 + 4, 0x7FFFFFFF);  // the DIB's width
    EXPECT_FALSE(anyIcon(wide));
}

TEST(PngDecode, DamagedPicturesGiveNothing) {
    const std::string png = pngFile(quadrants(8, kRed, kGreen, kBlue, kClear));
    auto bytes = [](const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };
    auto whole = platform::hosted::decodePng(bytes(png), png.size());
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->pixel(7, 0), kGreen);
    EXPECT_EQ(whole->pixel(0, 7), kBlue);
    for (std::size_t length = 0; length < png.size() - 12; ++length)  // IEND is optional
        EXPECT_FALSE(platform::hosted::decodePng(bytes(png), length).has_value()) << length;

    std::string huge = png;
    huge[16] = huge[17] = '\x7F';  // width 0x7F7F0008 in IHDR
    EXPECT_FALSE(platform::hosted::decodePng(bytes(huge), huge.size()).has_value());
    std::string interlaced = png;
    interlaced[28] = 1;
    EXPECT_FALSE(platform::hosted::decodePng(bytes(interlaced), interlaced.size()).has_value());
}
