// Number texts of the program's output: integers in a field, and fixed-point
// numbers w:d. Both are written whole, never cut, with blanks added on the
// left up to the field width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvadrix5 {

// Room enough for any text below: a fixed-point text has at most a sign, 37
// integer digits (below 2^120), the point and 64 decimals (more are not
// written); a field is filled with blanks up to this size at most.
constexpr std::size_t kMaxNumberText = 340;

// The decimal digits of value, "-" first when negative, blanks on the left up
// to width (0 or less: written bare). Writes into out (at least
// kMaxNumberText bytes, any of which may be used as scratch), returns the
// length.
std::size_t formatInteger(char* out, std::int64_t value, int width);

// value as a fixed-point number width:decimals (the program uses 6:2 and
// 10:4). The sign bit decides the "-" (so -0.0 gives "-0.00"); the digits
// are those of the magnitude held to 17 decimals of a quotient below 16,
// the rest written as "0", then rounded at the last decimal by the next
// digit alone (halves away from zero). From 2^120 on: the scientific form
// " 1.3E+0036" (10 characters, whatever the decimals). The point is written
// also when decimals is 0. Infinity and NaN, which the program never
// formats, give "Inf" and "NaN" with the sign. Writes into out (at least
// kMaxNumberText bytes, any of which may be used as scratch), returns the
// length.
std::size_t formatFixed(char* out, double value, int width, int decimals);

std::string integerText(std::int64_t value, int width = 0);
std::string fixedText(double value, int width, int decimals);

}  // namespace kvadrix5
