// SPDX-License-Identifier: MIT
// Feeds arbitrary text to ParseWidth and checks that every whole number it
// accepts reads back as itself, and that text around a number is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parse_width.h"

namespace {

std::u16string Decimal(std::int32_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    const auto width = quarnel::ParseWidth(text);
    if (!width) return 0;
    Check(quarnel::ParseWidth(u" " + Decimal(*width) + u"\t") == width);
    Check(!quarnel::ParseWidth(text + u"x"));
    Check(!quarnel::ParseWidth(u"x" + text));
    return 0;
}
