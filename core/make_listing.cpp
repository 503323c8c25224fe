// SPDX-License-Identifier: MIT
#include "make_listing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace quarnel {
namespace {

constexpr std::int64_t kCellAdvance = 10;
constexpr std::int64_t kRowAdvance = 15;
constexpr std::int64_t kTabSpacing = 80;

constexpr std::u16string_view kHead = u"1 16 ";
constexpr std::u16string_view kTail = u" 0 1 0 0 0 1 0 0 0 1 N\\";
constexpr std::u16string_view kEnd = u".dat\r\n";
constexpr std::size_t kMaxDigits = 20;  // enough for any std::uint64_t

// Code units a line takes besides the digits of x and y: head, the space
// between x and y, tail, three-digit code, end.
constexpr std::size_t kFixedPerLine = kHead.size() + 1 + kTail.size() + 3 + kEnd.size();

enum class Kind { kPlaced, kTab, kReturn, kLineFeed, kBlank };

constexpr Kind Classify(char16_t c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
        return Kind::kPlaced;
    }
    switch (c) {
        case u'\t':
            return Kind::kTab;
        case u'\r':
            return Kind::kReturn;
        case u'\n':
            return Kind::kLineFeed;
        default:
            return Kind::kBlank;
    }
}

constexpr bool IsPlaced(char16_t c) { return Classify(c) == Kind::kPlaced; }

constexpr std::size_t DigitCount(std::uint64_t v) {
    std::size_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Writes v in decimal ending just before `end`; returns where it starts.
char16_t* WriteDecimalBackwards(std::uint64_t v, char16_t* end) {
    do {
        *--end = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    return end;
}

char16_t* Append(char16_t* out, std::u16string_view piece) {
    return std::copy(piece.begin(), piece.end(), out);
}

// The upper bound of the listing's length: x never passes max(0, width - 10)
// where a character is placed, and y grows by at most one row per code unit.
std::size_t ListingCapacity(std::u16string_view message, std::int32_t width) {
    const auto placed =
        static_cast<std::size_t>(std::count_if(message.begin(), message.end(), IsPlaced));
    if (placed == 0) return 0;
    const std::int64_t max_x = std::max<std::int64_t>(0, std::int64_t{width} - kCellAdvance);
    const std::uint64_t units = message.size();
    const std::size_t y_digits = units > std::numeric_limits<std::uint64_t>::max() / kRowAdvance
                                     ? kMaxDigits
                                     : DigitCount(units * static_cast<std::uint64_t>(kRowAdvance));
    const std::size_t per_line =
        kFixedPerLine + DigitCount(static_cast<std::uint64_t>(max_x)) + y_digits;
    if (placed > std::u16string().max_size() / per_line) {
        throw std::length_error("MakeListing: listing too long");
    }
    return placed * per_line;
}

// " <y> 0 1 0 0 0 1 0 0 0 1 N\" for the current row, rebuilt only when y moves.
class RowText {
public:
    explicit RowText(std::int64_t y) { Set(y); }

    std::int64_t y() const { return y_; }

    void Set(std::int64_t y) {
        y_ = y;
        char16_t* end = text_.data() + kMaxDigits + 1;
        char16_t* start = WriteDecimalBackwards(static_cast<std::uint64_t>(y), end) - 1;
        *start = u' ';
        std::copy(kTail.begin(), kTail.end(), end);
        start_ = static_cast<std::size_t>(start - text_.data());
    }

    std::u16string_view view() const {
        return std::u16string_view(text_.data() + start_, text_.size() - start_);
    }

private:
    std::array<char16_t, 1 + kMaxDigits + kTail.size()> text_{};
    std::size_t start_ = 0;
    std::int64_t y_ = 0;
};

constexpr char16_t Capital(char16_t c) { return c >= u'a' ? static_cast<char16_t>(c - 32) : c; }

// Writes one placement line for a character of code 48 to 90 at (x, row).
char16_t* WriteLine(char16_t* out, std::int64_t x, const RowText& row, char16_t code) {
    out = Append(out, kHead);
    std::array<char16_t, kMaxDigits> digits;
    char16_t* const digits_end = digits.data() + digits.size();
    const char16_t* x_start = WriteDecimalBackwards(static_cast<std::uint64_t>(x), digits_end);
    out = std::copy(x_start, static_cast<const char16_t*>(digits_end), out);
    out = Append(out, row.view());
    *out++ = u'0';
    *out++ = static_cast<char16_t>(u'0' + code / 10);
    *out++ = static_cast<char16_t>(u'0' + code % 10);
    return Append(out, kEnd);
}

}  // namespace

std::u16string MakeListing(std::u16string_view message, std::int32_t width) {
    std::u16string listing(ListingCapacity(message, width), u'\0');
    if (listing.empty()) return listing;

    const std::int64_t limit = width;
    std::int64_t x = 0;
    std::int64_t y = 0;
    RowText row(y);
    char16_t* out = listing.data();

    const auto wrap = [&] {
        if (x + kCellAdvance > limit) {
            x = 0;
            y += kRowAdvance;
        }
    };

    for (const char16_t c : message) {
        switch (Classify(c)) {
            case Kind::kPlaced:
                if (y != row.y()) row.Set(y);
                out = WriteLine(out, x, row, Capital(c));
                x += kCellAdvance;
                wrap();
                break;
            case Kind::kTab:
                x = x - x % kTabSpacing + kTabSpacing;
                wrap();
                break;
            case Kind::kReturn:
                x = 0;
                break;
            case Kind::kLineFeed:
                y += kRowAdvance;
                break;
            case Kind::kBlank:
                x += kCellAdvance;
                wrap();
                break;
        }
    }
    listing.resize(static_cast<std::size_t>(out - listing.data()));
    return listing;
}

}  // namespace quarnel
