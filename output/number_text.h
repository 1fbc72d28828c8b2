// Number texts of the program's output: integers in a field, and fixed-point
// numbers w:d. Both are written whole, never cut, with blanks added on the
// left up to the field width.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/soft_extended.h"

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
std::size_t formatInteger(char* out, std::int64_t value, int width);

// The digits that the fixed-point texts of one value show, held once for
// texts at several widths and decimals: the magnitude held to 17 decimals
// of a quotient below 16 (see number_text.cc).
struct FixedDigits {
  double value;
  std::uint64_t digits;   // digits * 10^exponent, when the value is finite
  std::int32_t exponent;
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

std::string integerText(std::int64_t value, int width = 0);
std::string fixedText(double value, int width, int decimals);

// The two functions above are inline for a table's cells: most of them
// are normal doubles below 16, whose digits take one product and whose
// texts, at the program's decimals, take constant divisors and one word.
// Every other value and format goes the general way (number_text.cc).
namespace number_text_detail {

inline constexpr int kHeldDecimals = 17;
// 10^17 = 2^17 * 5^17 with 5^17 < 2^53: exact as a double, so known when
// compiling.
inline constexpr SoftExtended kHeldScale = SoftExtended(1e17);

inline constexpr std::uint64_t kPow10[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

inline constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

FixedDigits fixedDigitsOtherwise(double value);
std::size_t formatFixedOtherwise(char* out, const FixedDigits& digits, int width, int decimals);

// A magnitude below 16 (held digits D·10^-17) rounds to at most 16.999...
// and its text fits in 4 + decimals characters: the sign or a blank, the
// tens digit or the sign or a blank, the units digit, the point and the
// decimals. At the program's decimals (2 and 4) that is at most eight
// characters, made in one word with constant divisors and written behind
// blanks: the field is exactly width characters, for width from 4 +
// decimals to 16.
template <int Decimals>
std::size_t writeBelowSixteen(char* out, bool negative, std::uint64_t held, int width) {
  static_assert(Decimals >= 1 && Decimals <= 4);
  constexpr int kDropped = kHeldDecimals - Decimals;
  // Rounded by the next digit: half of the last kept place added, then
  // the dropped digits cut.
  const std::uint64_t halfUp = held + 5 * kPow10[kDropped - 1];
  const std::uint64_t units = halfUp / kPow10[kHeldDecimals];
  std::uint64_t fraction = halfUp / kPow10[kDropped] - units * kPow10[Decimals];
  // The decimals' characters, the first in the lowest byte, two at a time
  // from the last pair.
  std::uint64_t decimalText = 0;
  for (int k = Decimals; k > 0; k -= 2) {
    std::uint16_t pair = 0;
    std::memcpy(&pair, kDigitPairs + 2 * (fraction % 100), 2);
    decimalText = decimalText << 16 | pair;
    fraction /= 100;
  }
  if constexpr (Decimals % 2 == 1) decimalText >>= 8;  // the odd pair's leading "0"
  std::uint16_t unitPair = 0;
  std::memcpy(&unitPair, kDigitPairs + 2 * units, 2);
  const std::uint64_t sign = ' ' + 13 * static_cast<std::uint64_t>(negative);  // '-' is ' ' + 13
  const std::uint64_t twoDigits = -static_cast<std::uint64_t>(units >= 10);
  const std::uint64_t lead = ((' ' | sign << 8) & ~twoDigits) | ((sign | (unitPair & 0xFFu) << 8) & twoDigits);
  const std::uint64_t text = lead | static_cast<std::uint64_t>(unitPair >> 8) << 16 | std::uint64_t{'.'} << 24 |
                             decimalText << 32;
  std::memcpy(out, "                ", 16);
  std::memcpy(out + width - (4 + Decimals), &text, sizeof text);
  return static_cast<std::size_t>(width);
}

}  // namespace number_text_detail

// A normal double below 16 is not divided: its magnitude, taken from the
// bits, is multiplied at once.
inline FixedDigits fixedDigits(double value) {
  using namespace number_text_detail;
  const auto bits = bitCast<std::uint64_t>(value);
  const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  if (biased >= 1 && biased < 1023 + 4) [[likely]] {
    const SoftExtended magnitude(false, bits << 11 | std::uint64_t{1} << 63, biased - 1023);
    return {value, nearestInteger(magnitude * kHeldScale), -kHeldDecimals};
  }
  return fixedDigitsOtherwise(value);
}

// Only a finite value below 16 keeps all 17 decimals.
inline std::size_t formatFixed(char* out, const FixedDigits& digits, int width, int decimals) {
  using namespace number_text_detail;
  if (std::endian::native == std::endian::little && digits.exponent == -kHeldDecimals && width <= 16) {
    const bool negative = (bitCast<std::uint64_t>(digits.value) >> 63) != 0;
    if (decimals == 2 && width >= 6) return writeBelowSixteen<2>(out, negative, digits.digits, width);
    if (decimals == 4 && width >= 8) return writeBelowSixteen<4>(out, negative, digits.digits, width);
  }
  return formatFixedOtherwise(out, digits, width, decimals);
}

}  // namespace kvadrix5
