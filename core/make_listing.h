// SPDX-License-Identifier: MIT
// Lays a message out as LDraw type-1 lines, one per letter or digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

// Each letter or digit of `message` becomes the line
//   1 16 <x> <y> 0 1 0 0 0 1 0 0 0 1 N\<ccc>.dat CR LF
// placing the character model N\ccc.dat at its cell. Cells are 10 units wide,
// rows 15 apart, a cell wraps to the next row once x + 10 passes `width`, and
// tabs stop at multiples of 80. Lower-case letters use their capital's model.
std::u16string MakeListing(std::u16string_view message, std::int32_t width);

}  // namespace quarnel
