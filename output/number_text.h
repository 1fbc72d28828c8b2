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

// The longest texts of a field: an integer's (20 characters for -2^63), and
// a fixed-point number's at the given decimals (up to 64), the scientific
// form's 10 characters included.
constexpr std::size_t maxIntegerText(int width) {
  return width > 20 ? static_cast<std::size_t>(width) : 20;
}
constexpr std::size_t maxFixedText(int width, int decimals) {
  const std::size_t longest = 1 + 37 + 1 + static_cast<std::size_t>(decimals);
  return width > static_cast<int>(longest) ? static_cast<std::size_t>(width) : longest;
}

// The decimal digits of value, "-" first when negative, blanks on the left up
// to width (0 or less: written bare). Writes into out (at least
// kMaxNumberText bytes, any of which may be used as scratch), returns the
// length.
inline std::size_t formatInteger(char* out, std::int64_t value, int width);

// The digits that the fixed-point texts of one value show, held once for
// texts at several widths and decimals: the magnitude held to 17 decimals
// of a quotient below 16 (see number_text.cc).
struct FixedDigits {
  double value;
  std::uint64_t digits;   // digits * 10^exponent, when the value is finite
  std::int32_t exponent;
  // Below 160 (the exponent -17 or -16): the magnitude's held digits cut
  // at five decimals, from which texts of up to four decimals round.
  std::uint32_t fiveDecimals;
};

inline FixedDigits fixedDigits(double value);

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

// The same text from the value's held digits. out needs room for
// maxFixedText(width, decimals) + 16 bytes (width at most kMaxNumberText):
// the bytes past the text may be overwritten.
inline std::size_t formatFixed(char* out, const FixedDigits& digits, int width, int decimals);

// formatFixed(out, value, width, Decimals) for Decimals 2 or 4 and width
// from 4 + Decimals to 16, a table's texts, most of them by one product.
template <int Decimals>
inline std::size_t formatFixedAt(char* out, double value, int width);

std::string integerText(std::int64_t value, int width = 0);
std::string fixedText(double value, int width, int decimals);

}  // namespace kvadrix5

#include "output/number_text_inl.h"
