// SPDX-License-Identifier: MIT
#include "parse_width.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quarnel {
namespace {

// The width is optional so that it compares directly with what ParseWidth returns; in this table
// it always holds a number.
struct Case {
    std::u16string text;
    std::optional<std::int32_t> width;
};

TEST(ParseWidth, ReadsWholeAndRoundedNumbers) {
    // A tie goes to the even neighbour, so 100.5 gives 100 and 101.5 gives 102, while 2.500001
    // lies past the tie and gives 3. The range applies to the rounded number: -2147483648.5 ties
    // to -2147483648 and still fits.
    const Case cases[] = {
        {u"640", 640},
        {u"  320 \t", 320},
        {u"+7", 7},
        {u"-15", -15},
        {u"0", 0},
        {u"000640", 640},
        {u"100.5", 100},
        {u"101.5", 102},
        {u"0.5000000000000001", 1},
        {u"-0.5", 0},
        {u"-1.5", -2},
        {u"2.49999", 2},
        {u"2.5", 2},
        {u"3.5", 4},
        {u"2.51", 3},
        {u"2.500001", 3},
        {u"-2.51", -3},
        {u"12.", 12},
        {u".6", 1},
        {u"2147483647", 2147483647},
        {u"2147483647.4", 2147483647},
        {u"-2147483648", -2147483648},
        {u"-2147483648.5", -2147483648},
        {u"00000000000000000000000000000042", 42},
        // Text copied from elsewhere brings white space of every kind along.
        {u"640\n", 640},
        {u"640\r\n", 640},
        {u"\t\v\f\r 12", 12},
        {u"\u00a0-320\u00a0", -320},
        {u"\u0085\u1680\u2000\u200a\u202f\u205f\u30005", 5},
        {u"\u20287.5\u2029", 8},
    };
    for (const Case& c : cases) {
        // The failure label cuts each code unit to one byte, so U+2028 would show as a
        // parenthesis.
        EXPECT_EQ(ParseWidth(c.text), c.width) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ParseWidth, RefusesEverythingElse) {
    const std::u16string refused[] = {
        u"",
        u"   ",
        u"abc",
        u"64O",
        u"6 40",
        u"- 5",
        u"+-5",
        u".",
        u"-",
        u"1e3",
        u"0x10",
        u"1,5",
        u"1.2.3",
        u"2147483648",
        u"2147483647.5",
        u"-2147483649",
        u"-2147483648.6",
        u"99999999999999999999999",
        u"\uff16\uff14\uff10",
        // White space only goes around the number, and only Unicode's own.
        u"6\u00a040",
        u"64\n0",
        u"-\u20095",
        u"\b640",
        u"640\x0e",
        u"640\u200b",
        u"\u1fff640",
        u"\ufeff640",
    };
    for (const std::u16string& text : refused) {
        // Refusal is an empty optional, distinct from the 0 that "0" gives.
        EXPECT_EQ(ParseWidth(text), std::nullopt) << std::string(text.begin(), text.end());
    }
}

}  // namespace
}  // namespace quarnel
