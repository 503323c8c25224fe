// SPDX-License-Identifier: MIT
// Reads the text width as the user typed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarnel {

// Accepts an optional sign, digits and an optional point with a fraction, with
// any white space around them (spaces, tabs, line breaks, no-break spaces), as
// in " -12.5 ". A fraction is rounded to the nearest whole number, an exact
// half to the even one, judged on the digits as written. Gives nothing for any
// other text, or a value that does not fit in 32 bits once rounded.
std::optional<std::int32_t> ParseWidth(std::u16string_view text);

}  // namespace quarnel
