// SPDX-License-Identifier: MIT
#include "make_listing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>

namespace quarnel {
namespace {

constexpr std::int64_t kCellAdvance = 10;
constexpr std::int64_t kRowAdvance = 15;
constexpr std::int64_t kTabSpacing = 80;

constexpr std::u16string_view kHead = u"1 16 ";
constexpr std::u16string_view kTail = u" 0 1 0 0 0 1 0 0 0 1 N\\0";
constexpr std::u16string_view kEnd = u".dat\r\n";
constexpr std::size_t kMaxDigits = 20;  // enough for any std::uint64_t

// Code units a line takes besides the digits of x and y: head, the space
// between x and y, tail, the two digits of the code past its leading 0, end.
constexpr std::size_t kFixedPerLine = kHead.size() + 1 + kTail.size() + 2 + kEnd.size();

enum class Kind { kPlaced, kTab, kReturn, kLineFeed, kBlank };

// Every code unit below 128 by its kind; all others are blanks.
constexpr std::array<Kind, 128> kKinds = [] {
    std::array<Kind, 128> kinds{};
    kinds.fill(Kind::kBlank);
    for (char16_t c = u'0'; c <= u'9'; ++c) kinds[c] = Kind::kPlaced;
    for (char16_t c = u'A'; c <= u'Z'; ++c) kinds[c] = Kind::kPlaced;
    for (char16_t c = u'a'; c <= u'z'; ++c) kinds[c] = Kind::kPlaced;
    kinds[u'\t'] = Kind::kTab;
    kinds[u'\r'] = Kind::kReturn;
    kinds[u'\n'] = Kind::kLineFeed;
    return kinds;
}();

constexpr Kind Classify(char16_t c) { return c < kKinds.size() ? kKinds[c] : Kind::kBlank; }

constexpr char16_t Capital(char16_t c) { return c >= u'a' ? static_cast<char16_t>(c - 32) : c; }

// Walks the message, calling place(x, y, code) for each letter or digit at
// its cell, in message order.
template <typename Place>
void LayOut(std::u16string_view message, std::int32_t width, Place place) {
    const std::int64_t limit = width;
    std::int64_t x = 0;
    std::int64_t y = 0;
    const auto wrap = [&] {
        if (x + kCellAdvance > limit) {
            x = 0;
            y += kRowAdvance;
        }
    };
    for (const char16_t c : message) {
        const Kind kind = Classify(c);
        if (kind == Kind::kPlaced) [[likely]] {
            place(x, y, Capital(c));
            x += kCellAdvance;
            wrap();
            continue;
        }
        switch (kind) {
            case Kind::kPlaced:  // laid out above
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
}

// Quick for the x of the rows users make, under 1000.
constexpr std::size_t DigitCount(std::uint64_t v) {
    if (v < 1000) return v < 10 ? 1 : v < 100 ? 2 : 3;
    std::size_t n = 4;
    for (v /= 1000; v >= 10; v /= 10) ++n;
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

// The listing's exact length, so that it is asked for once and never filled
// before it is written.
std::size_t ListingLength(std::u16string_view message, std::int32_t width) {
    std::uint64_t length = 0;
    std::int64_t row = -1;
    std::size_t row_length = 0;
    LayOut(message, width, [&](std::int64_t x, std::int64_t y, char16_t) {
        if (y != row) {
            row = y;
            row_length = kFixedPerLine + DigitCount(static_cast<std::uint64_t>(y));
        }
        length += row_length + DigitCount(static_cast<std::uint64_t>(x));
    });
    if (length > std::u16string().max_size()) {
        throw std::length_error("MakeListing: listing too long");
    }
    return static_cast<std::size_t>(length);
}

// One placement line at a time, in a buffer that keeps what has not changed
// since the last line: along a row everything but x and the code's two digits,
// and from one cell to the next all but the last digits of x.
//   [room] "1 16 " x | " " y " 0 1 0 0 0 1 0 0 0 1 N\0" cc ".dat\r\n"
class Line {
public:
    Line() = default;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    std::u16string_view For(std::int64_t x, std::int64_t y, char16_t code) {
        if (y != row_) SetRow(y);
        if (x != x_) SetX(x);
        code_[0] = static_cast<char16_t>(u'0' + code / 10);
        code_[1] = static_cast<char16_t>(u'0' + code % 10);
        return {start_, static_cast<std::size_t>(end_ - start_)};
    }

private:
    static constexpr std::size_t kRow = kHead.size() + kMaxDigits;

    char16_t* XEnd() { return text_.data() + kRow; }

    void SetRow(std::int64_t y) {
        row_ = y;
        std::array<char16_t, kMaxDigits> digits;
        char16_t* const digits_end = digits.data() + digits.size();
        char16_t* const y_start = WriteDecimalBackwards(static_cast<std::uint64_t>(y), digits_end);
        char16_t* out = XEnd();
        *out++ = u' ';
        out = std::copy(y_start, digits_end, out);
        out = std::copy(kTail.begin(), kTail.end(), out);
        code_ = out;
        end_ = std::copy(kEnd.begin(), kEnd.end(), out + 2);
    }

    // x is always a whole number of cells, so that a move of a few cells
    // only adds to its tens.
    void SetX(std::int64_t x) {
        char16_t* const digits = start_ + kHead.size();
        const std::int64_t cells = (x - x_) / kCellAdvance;
        char16_t* const from = x_ >= 0 && cells > 0 && cells < 10
                                   ? AddToTens(digits, static_cast<char16_t>(cells))
                                   : WriteDecimalBackwards(static_cast<std::uint64_t>(x), XEnd());
        x_ = x;
        if (from != digits) start_ = std::copy_backward(kHead.begin(), kHead.end(), from);
    }

    // Adds 1 to 9 to the tens of x, carrying; returns where x then starts.
    char16_t* AddToTens(char16_t* digits, char16_t add) {
        for (char16_t* d = XEnd() - 2;; --d) {
            if (d < digits) {
                *d = static_cast<char16_t>(u'0' + add);
                return d;
            }
            *d = static_cast<char16_t>(*d + add);
            if (*d <= u'9') return digits;
            *d = static_cast<char16_t>(*d - 10);
            add = 1;
        }
    }

    std::array<char16_t, kRow + kFixedPerLine - kHead.size() + kMaxDigits> text_{};
    std::int64_t row_ = -1;
    std::int64_t x_ = -1;
    char16_t* start_ = XEnd() - kHead.size();
    char16_t* code_ = nullptr;
    char16_t* end_ = nullptr;
};

}  // namespace

std::u16string MakeListing(std::u16string_view message, std::int32_t width) {
    std::u16string listing;
    listing.reserve(ListingLength(message, width));
    Line line;
    LayOut(message, width, [&](std::int64_t x, std::int64_t y, char16_t code) {
        listing.append(line.For(x, y, code));
    });
    return listing;
}

}  // namespace quarnel
