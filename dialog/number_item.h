// The grammar of the number items the program reads, on the item's text
// alone (the reader has already cut it out of its line).
#pragma once

#include <cstdint>
#include <string_view>

namespace kvadrix5 {

// An optional sign, then decimal digits within -2147483648..2147483647, or
// one of the prefixes "$", "x", "X", "0x", "0X" and 1 to 8 hexadecimal
// digits taken as a 32-bit pattern (negated, with wrap-around, after "-").
// Anything else raises "Invalid numeric input".
std::int32_t parseIntegerItem(std::string_view text);

// [sign] digits* ["." digits*] [("e"|"E") [sign] digits+], converted to the
// nearest double. A mantissa without a non-zero digit is zero with its
// sign: "-", "-." and "-0e5" read as -0.0. Too large a value raises
// "Floating point overflow"; too small a one becomes a subnormal or zero of
// its sign. Anything else raises "Invalid numeric input".
double parseRealItem(std::string_view text);

}  // namespace kvadrix5
