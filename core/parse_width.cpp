// SPDX-License-Identifier: MIT
#include "parse_width.h"

#include <algorithm>
#include <limits>

namespace quarnel {
namespace {

// Unicode's white space: tabs and line breaks, the spaces of every width
// (no-break ones too) and the line and paragraph separators.
constexpr bool IsBlank(char16_t c) {
    return (c >= u'\t' && c <= u'\r') || c == u' ' || c == u'\u0085' || c == u'\u00a0' ||
           c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200a') || c == u'\u2028' ||
           c == u'\u2029' || c == u'\u202f' || c == u'\u205f' || c == u'\u3000';
}
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view TrimBlanks(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Magnitudes beyond this cannot fit whatever the sign; holding it keeps the
// running value from overflowing on any number of digits.
constexpr std::int64_t kTooBig = std::int64_t{1} << 32;

// Takes the leading digits of `s` as a magnitude, capped at kTooBig.
std::int64_t TakeDigits(std::u16string_view& s, std::size_t& count) {
    std::int64_t value = 0;
    count = 0;
    while (count < s.size() && IsDigit(s[count])) {
        value = std::min(kTooBig, value * 10 + (s[count] - u'0'));
        ++count;
    }
    s.remove_prefix(count);
    return value;
}

// Whether a fraction written as `digits` rounds the magnitude `whole` up.
bool RoundsUp(std::u16string_view digits, std::int64_t whole) {
    if (digits.empty() || digits.front() < u'5') return false;
    if (digits.front() > u'5') return true;
    for (const char16_t c : digits.substr(1)) {
        if (c != u'0') return true;
    }
    return whole % 2 != 0;
}

}  // namespace

std::optional<std::int32_t> ParseWidth(std::u16string_view text) {
    std::u16string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s.remove_prefix(1);
    }
    std::size_t whole_digits = 0;
    std::int64_t magnitude = TakeDigits(s, whole_digits);
    std::u16string_view fraction;
    if (!s.empty() && s.front() == u'.') {
        s.remove_prefix(1);
        std::size_t count = 0;
        while (count < s.size() && IsDigit(s[count])) ++count;
        fraction = s.substr(0, count);
        s.remove_prefix(count);
    }
    if (!s.empty() || (whole_digits == 0 && fraction.empty())) return std::nullopt;

    if (RoundsUp(fraction, magnitude)) ++magnitude;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace quarnel
