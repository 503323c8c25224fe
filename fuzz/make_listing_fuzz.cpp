// SPDX-License-Identifier: MIT
// Feeds arbitrary code units and widths to MakeListing and checks what every
// listing must be: one well-formed line per letter or digit, in message order,
// on the 10 by 15 grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "make_listing.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool IsPlaced(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Reads a decimal field with no sign and no leading zero; returns its value.
std::uint64_t TakeNumber(std::u16string_view& s) {
    std::size_t n = 0;
    std::uint64_t v = 0;
    while (n < s.size() && s[n] >= u'0' && s[n] <= u'9') {
        v = v * 10 + (s[n] - u'0');
        ++n;
    }
    Check(n > 0 && n <= 20 && (n == 1 || s[0] != u'0'));
    s.remove_prefix(n);
    return v;
}

void Expect(std::u16string_view& s, std::u16string_view piece) {
    Check(s.substr(0, piece.size()) == piece);
    s.remove_prefix(piece.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::int32_t width;
    std::memcpy(&width, data, sizeof width);
    std::u16string message((size - 4) / 2, u'\0');
    std::memcpy(message.data(), data + 4, message.size() * 2);

    const std::u16string listing = quarnel::MakeListing(message, width);
    std::u16string_view rest = listing;
    std::uint64_t last_y = 0;
    for (const char16_t c : message) {
        if (!IsPlaced(c)) continue;
        Expect(rest, u"1 16 ");
        const std::uint64_t x = TakeNumber(rest);
        Expect(rest, u" ");
        const std::uint64_t y = TakeNumber(rest);
        Expect(rest, u" 0 1 0 0 0 1 0 0 0 1 N\\0");
        const char16_t code = c >= u'a' ? static_cast<char16_t>(c - 32) : c;
        Check(rest.size() >= 2 && rest[0] == u'0' + code / 10 && rest[1] == u'0' + code % 10);
        rest.remove_prefix(2);
        Expect(rest, u".dat\r\n");
        Check(x % 10 == 0 && y % 15 == 0 && y >= last_y);
        Check(x == 0 || static_cast<std::int64_t>(x) + 10 <= width);
        last_y = y;
    }
    Check(rest.empty());
    return 0;
}
