/*
 * Checks that ByteSize formats a count with two decimals and a unit that steps by 1024. It also
 * checks that a default ByteSize has no text until it is summed or assigned, that a copied or
 * moved SoftwareInfo keeps its stored size text, and how the UTF-8 and wide conversions handle
 * round trips, embedded nulls and invalid input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"

TEST(ByteSize, TextForCount) {
    struct Case {
        long double bytes;
        const char* text;
    } cases[] = {
        {0, "0.00 B"},          {1023, "1023.00 B"},         {1024, "1.00 KB"},
        {1536, "1.50 KB"},      {1048575, "1024.00 KB"},     {1048576, "1.00 MB"},
        {5.5L * 1073741824, "5.50 GB"}, {std::pow(1024.0L, 6), "1024.00 PB"}, {1025, "1.00 KB"},
    };
    for (const auto& c : cases) EXPECT_EQ(ByteSize(c.bytes).text, c.text) << static_cast<double>(c.bytes);
}

TEST(ByteSize, DefaultHasNoTextAndSumsReformat) {
    ByteSize total;
    EXPECT_EQ(total.value, 0);
    EXPECT_EQ(total.toString(), "");
    total += ByteSize(1024);
    total += ByteSize(512);
    EXPECT_EQ(total.value, 1536);
    EXPECT_EQ(total.toString(), "1.50 KB");
    total = 2048;
    EXPECT_EQ(total.text, "2.00 KB");
}

// "as cached" is not what 4096 would format to, so these checks show the text is carried over as
// stored, not recomputed from the value.
TEST(ByteSize, CopiedRecordKeepsStoredText) {
    SoftwareInfo a;
    a.size.value = 4096;
    a.size.text = "as cached";
    SoftwareInfo b = a;
    EXPECT_EQ(b.size.text, "as cached");
    SoftwareInfo c;
    c = std::move(b);
    EXPECT_EQ(c.size.text, "as cached");
    EXPECT_EQ(c.size.value, 4096);
}

TEST(TextConversion, RoundTripAndInvalidInput) {
    EXPECT_EQ(wideToUtf8(utf8ToWide("Caf\xC3\xA9 \xE8\xBD\xAF\xE4\xBB\xB6")), "Caf\xC3\xA9 \xE8\xBD\xAF\xE4\xBB\xB6");
    EXPECT_EQ(utf8ToWide(""), L"");
    // One invalid byte empties the whole result rather than cutting it short, while an embedded
    // null ends the conversion with the text before it kept.
    EXPECT_EQ(utf8ToWide("ab\xFF" "cd"), L"");
    EXPECT_EQ(utf8ToWide(std::string("ab\0cd", 5)), L"ab");
    std::wstring lone = L"x";
    lone.push_back(static_cast<wchar_t>(0xDC00));
    EXPECT_EQ(wideToUtf8(lone), "");
    EXPECT_EQ(wideToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
}
