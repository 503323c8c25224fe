// SPDX-License-Identifier: MIT
#include "make_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace quarnel {
namespace {

struct Placement {
    std::int64_t x;
    std::int64_t y;
    int code;
};

std::u16string Line(const Placement& p) {
    const std::string code = std::to_string(p.code);
    const std::string text = "1 16 " + std::to_string(p.x) + " " + std::to_string(p.y) +
                             " 0 1 0 0 0 1 0 0 0 1 N\\" + std::string(3 - code.size(), '0') + code +
                             ".dat\r\n";
    return std::u16string(text.begin(), text.end());
}

std::u16string Lines(const std::vector<Placement>& placements) {
    std::u16string out;
    for (const Placement& p : placements) out += Line(p);
    return out;
}

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(MakeListing, WritesTheExactLdrawLines) {
    EXPECT_EQ(MakeListing(u"Hi", 640),
              u"1 16 0 0 0 1 0 0 0 1 0 0 0 1 N\\072.dat\r\n"
              u"1 16 10 0 0 1 0 0 0 1 0 0 0 1 N\\073.dat\r\n");
}

struct Case {
    const char* name;
    std::u16string message;
    std::int32_t width;
    std::vector<Placement> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayoutRules : public testing::TestWithParam<Case> {};

TEST_P(LayoutRules, PlacesEveryLetterAndDigitAtItsCell) {
    const Case& c = GetParam();
    EXPECT_EQ(MakeListing(c.message, c.width), Lines(c.expected));
}

const Case kCases[] = {
    {"Empty", u"", 640, {}},
    {"OnlyBlanksAndBreaks", u" \t\r\n.,!?-_ \u00e9\r\n", 640, {}},
    {"LowerCaseUsesCapitalFile", u"ab", 640, {{0, 0, 65}, {10, 0, 66}}},
    {"Digits", u"07 9", 640, {{0, 0, 48}, {10, 0, 55}, {30, 0, 57}}},
    {"EndsOfTheRanges",
     u"09AZaz",
     640,
     {{0, 0, 48}, {10, 0, 57}, {20, 0, 65}, {30, 0, 90}, {40, 0, 65}, {50, 0, 90}}},
    {"SpaceLeavesOneCell", u"A B", 640, {{0, 0, 65}, {20, 0, 66}}},
    {"CrLfStartsNewRow", u"AB\r\nC", 640, {{0, 0, 65}, {10, 0, 66}, {0, 15, 67}}},
    {"LoneLineFeedKeepsColumn", u"AB\nC", 640, {{0, 0, 65}, {10, 0, 66}, {20, 15, 67}}},
    {"LoneReturnOverprints", u"AB\rC", 640, {{0, 0, 65}, {10, 0, 66}, {0, 0, 67}}},
    {"TabFromZero", u"\tA", 640, {{80, 0, 65}}},
    {"TabFromSeventy",
     u"1234567\tA",
     640,
     {{0, 0, 49},
      {10, 0, 50},
      {20, 0, 51},
      {30, 0, 52},
      {40, 0, 53},
      {50, 0, 54},
      {60, 0, 55},
      {80, 0, 65}}},
    {"TabOnAStopGoesToTheNext", u"\t\tA", 640, {{160, 0, 65}}},
    {"TabPastTheWidthWraps", u"\t\t\t\t\t\t\tA\tB", 640, {{560, 0, 65}, {0, 15, 66}}},
    {"WidthNineteenOnePerRow", u"ABC", 19, {{0, 0, 65}, {0, 15, 66}, {0, 30, 67}}},
    {"WidthTwentyTwoPerRow", u"ABC", 20, {{0, 0, 65}, {10, 0, 66}, {0, 15, 67}}},
    {"WidthZeroEveryCellWraps", u"A B", 0, {{0, 0, 65}, {0, 30, 66}}},
    {"NegativeWidth", u"AB", -5, {{0, 0, 65}, {0, 15, 66}}},
    {"MinimumWidth", u"AB", std::numeric_limits<std::int32_t>::min(), {{0, 0, 65}, {0, 15, 66}}},
    {"WrapThenLineBreakSkipsARow", u"AB\r\nC", 20, {{0, 0, 65}, {10, 0, 66}, {0, 30, 67}}},
    {"AccentedLetterIsOneBlank", u"\u00e9A", 640, {{10, 0, 65}}},
    {"SurrogatePairIsTwoBlanks", u"\U0001F600A", 640, {{20, 0, 65}}},
    {"NeighboursOfTheRangesAreBlanks", u"/:@[`{A", 640, {{60, 0, 65}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutRules, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(MakeListing, SixtyFiveLettersWrapAfterColumnSixHundredThirty) {
    std::vector<Placement> expected;
    for (int i = 0; i < 64; ++i) expected.push_back({i * 10, 0, 90});
    expected.push_back({0, 15, 90});
    EXPECT_EQ(MakeListing(Repeat(u"Z", 65), 640), Lines(expected));
}

// Letter after letter with 0 to 9 blanks between them, along a row that grows
// x to six digits: every move of one to ten cells, carried into every digit.
TEST(MakeListing, CellMovesCarryAcrossEveryDigit) {
    std::u16string message;
    std::vector<Placement> expected;
    for (std::int64_t x = 0, gap = 0; x < 150000; x += 10 * (1 + gap), gap = (gap + 1) % 10) {
        expected.push_back({x, 0, 65});
        message += u'A';
        message.append(static_cast<std::size_t>(gap), u' ');
    }
    EXPECT_EQ(MakeListing(message, 200000), Lines(expected));
}

// From an x of one, two and three digits, a move of each of one to ten cells
// to the next letter, with the digits of x carried or written anew.
TEST(MakeListing, EveryMoveOfUpToTenCellsFromEveryDigitCount) {
    for (const std::int64_t from : {0, 10, 90, 100, 990}) {
        for (int cells = 1; cells <= 10; ++cells) {
            const std::u16string message =
                std::u16string(static_cast<std::size_t>(from / 10), u' ') + u"A" +
                std::u16string(static_cast<std::size_t>(cells - 1), u' ') + u"B";
            EXPECT_EQ(MakeListing(message, 2000),
                      Lines({{from, 0, 65}, {from + 10 * cells, 0, 66}}))
                << "from x " << from << ", " << cells << " cells on";
        }
    }
}

TEST(MakeListing, TabPastTheLargestWidthWraps) {
    const std::int32_t width = std::numeric_limits<std::int32_t>::max();
    const std::u16string message = Repeat(u"\t", 26843545) + u"A\tB";
    // The tabs reach x 2147483600, where A still fits; the next stop lies past
    // the 32-bit range and wraps.
    EXPECT_EQ(MakeListing(message, width), Lines({{2147483600, 0, 65}, {0, 15, 66}}));
}

// Listings whose every line has many digits in x and in y: `rows` rows, each
// of blanks and one A in the row's last cell, below `feeds` line feeds. The
// listing is asked for at the length it works out beforehand; a length one
// code unit off shows in the capacity or in the lines.
struct FullRows {
    const char* name;
    std::int32_t width;
    int feeds;
    int rows;
};

void PrintTo(const FullRows& c, std::ostream* os) { *os << c.name; }

class ListingFillsItsBound : public testing::TestWithParam<FullRows> {};

TEST_P(ListingFillsItsBound, EveryLineIsWhole) {
    const FullRows& c = GetParam();
    const std::int64_t last_x = c.width - 10;
    const std::u16string row = std::u16string(static_cast<std::size_t>(last_x / 10), u' ') + u"A";
    std::vector<Placement> expected;
    for (int i = 0; i < c.rows; ++i) expected.push_back({last_x, 15 * (c.feeds + i), 65});
    const std::u16string listing =
        MakeListing(Repeat(u"\n", c.feeds) + Repeat(row, c.rows), c.width);
    EXPECT_EQ(listing, Lines(expected));
    // Asked for once, at its length: a string's capacity rounds up only to
    // its allocator's alignment.
    EXPECT_LT(listing.capacity() - listing.size(), 8u);
}

const FullRows kFullRows[] = {
    {"X2DigitsY2", 20, 1, 2},
    {"X2DigitsY4", 20, 67, 16},
    {"X3DigitsY3", 110, 7, 5},
    {"X4DigitsY4", 1010, 67, 5},
    {"X5DigitsY5", 10010, 667, 5},
    {"X6DigitsY6", 100010, 6667, 5},
    {"X3DigitsY7ManyRows", 110, 66667, 10000},
    {"X3DigitsFromRowZero", 110, 0, 3},
};

INSTANTIATE_TEST_SUITE_P(DigitCounts, ListingFillsItsBound, testing::ValuesIn(kFullRows),
                         [](const testing::TestParamInfo<FullRows>& info) {
                             return info.param.name;
                         });

TEST(MakeListing, RowsKeepGrowingDownALongMessage) {
    const std::u16string message = Repeat(u"\n", 100000) + u"Q";
    EXPECT_EQ(MakeListing(message, 640), Lines({{0, 1500000, 81}}));
}

}  // namespace
}  // namespace quarnel
