// The inline definitions of number_text.h, which only it includes.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/int128.h"
#include "core/soft_extended.h"
#include "output/number_text.h"

namespace kvadrix5 {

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

std::size_t formatIntegerOtherwise(char* out, std::int64_t value, int width);
FixedDigits fixedDigitsOtherwise(double value);
std::size_t formatFixedOtherwise(char* out, const FixedDigits& digits, int width, int decimals);

// The decimal digits of n < 10^8 as eight bytes of '0' to '9', the first
// digit in the lowest byte: two halves of four digits side by side in one
// word, each split into pairs and the pairs into digits by multiplications
// that divide every lane at once (10486 / 2^20 and 103 / 2^10 stand for
// 1/100 and 1/10 below 10^4 and 10^2).
inline std::uint64_t fourDigitsTwice(std::uint64_t first, std::uint64_t second);

inline std::uint64_t eightDigits(std::uint64_t n) { return fourDigitsTwice(n / 10000, n % 10000); }

// The four digits of first and of second (each below 10^4), side by side.
inline std::uint64_t fourDigitsTwice(std::uint64_t first, std::uint64_t second) {
  const std::uint64_t halves = first | second << 32;
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007F;
  const std::uint64_t pairs = (halves - 100 * hundreds) << 16 | hundreds;
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
  return ((pairs - 10 * tens) << 8 | tens) + 0x3030303030303030;
}

// The last three characters of an integer below 100 in magnitude in a
// field: the sign or a blank, the tens digit or the sign or a blank, the
// units digit; for 0 to 99 and, at [1], their negatives.
constexpr std::array<std::array<std::uint32_t, 100>, 2> makeSignedUnits() {
  std::array<std::array<std::uint32_t, 100>, 2> table{};
  for (std::uint32_t negative = 0; negative < 2; ++negative) {
    for (std::uint32_t n = 0; n < 100; ++n) {
      const std::uint32_t sign = negative != 0 ? '-' : ' ';
      const std::uint32_t units = '0' + n % 10;
      table[negative][n] = n >= 10 ? sign | ('0' + n / 10) << 8 | units << 16 : ' ' | sign << 8 | units << 16;
    }
  }
  return table;
}
inline constexpr std::array<std::array<std::uint32_t, 100>, 2> kSignedUnits = makeSignedUnits();

// The two digits of n < 100 as two bytes, the first in the lower one.
inline std::uint64_t digitPair(std::uint32_t n) {
  assert(n < 100);
  std::uint16_t pair = 0;
  std::memcpy(&pair, kDigitPairs + 2 * n, 2);
  return pair;
}

// A magnitude that rounds to less than 100 has a text of at most 4 +
// decimals characters: the sign or a blank, the tens digit or the sign or
// a blank, the units digit, the point and the decimals (2 or 4). It is
// rounded from the held digits cut at five decimals by a constant divisor,
// made from the tables of signed units and digit pairs, and put in place
// in one word, written behind blanks: the field is exactly width
// characters, for width from 4 + decimals to 16. Returns 0, and writes
// nothing, for a magnitude that rounds to 100 or more.
template <int Decimals>
[[gnu::always_inline]] inline std::size_t writeBelowHundred(char* out, bool negative, std::uint32_t fiveDecimals,
                                                            int width) {
  static_assert(Decimals == 2 || Decimals == 4);
  constexpr auto kDropped = static_cast<std::uint32_t>(kPow10[5 - Decimals]);
  constexpr auto kScale = static_cast<std::uint32_t>(kPow10[Decimals]);
  // Rounded by the next digit: half of the last kept place added, then
  // the dropped digits cut.
  const std::uint32_t rounded = (fiveDecimals + kDropped / 2) / kDropped;
  if (rounded >= 100 * kScale) [[unlikely]] return 0;
  const std::uint32_t units = rounded / kScale;
  const std::uint32_t decimals = rounded - units * kScale;
  std::uint64_t decimalText = 0;
  if constexpr (Decimals == 2) {
    decimalText = digitPair(decimals);
  } else {
    decimalText = digitPair(decimals / 100) | digitPair(decimals % 100) << 16;
  }
  const std::uint64_t text = kSignedUnits[negative][units] | std::uint64_t{'.'} << 24 | decimalText << 32;
  std::memcpy(out, "                ", 16);
  std::memcpy(out + width - (4 + Decimals), &text, sizeof text);
  return static_cast<std::size_t>(width);
}

}  // namespace number_text_detail

// An integer below 100 in magnitude, as most numerators and denominators
// of a table are, in a field of 3 to 8: the digit pair and the sign put
// in place behind blanks in one word.
inline std::size_t formatInteger(char* out, std::int64_t value, int width) {
  using namespace number_text_detail;
  if (std::endian::native == std::endian::little && value > -100 && value < 100 && width >= 3 && width <= 8) {
    const bool negative = value < 0;
    const std::uint64_t tail = kSignedUnits[negative][negative ? -value : value];  // the last three characters
    const int shift = 8 * (width - 3);
    const std::uint64_t text = (0x2020202020202020 & ~(std::uint64_t{0xFFFFFF} << shift)) | tail << shift;
    std::memcpy(out, &text, sizeof text);
    return static_cast<std::size_t>(width);
  }
  return formatIntegerOtherwise(out, value, width);
}

namespace number_text_detail {

// 10^17 = 5^17 * 2^17.
inline constexpr std::uint64_t kFivePow17 = 762939453125;

// The held digits of a normal double below 16 in magnitude, m·2^(e-52)
// with m of 53 bits: its product with 10^17 in the extended format,
// rounded to the nearest integer. The product's significand is
// q = m·5^17 (92 or 93 bits, so a 64-bit significand drops 28 or 29
// bits), rounded to 64 bits as the format's product is, ties to even;
// its value is that significand times 2^(e + 56 + top - 63) (top: 1 for
// 93 bits), which the nearest integer then rounds, ties to even. The
// same steps, bit for bit, as nearestInteger(magnitude * kHeldScale).
inline std::uint64_t heldBelowSixteen(std::uint64_t bits) {
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  const UInt128 q = static_cast<UInt128>(m) * kFivePow17;
  const int top = static_cast<int>(q >> 92);
  const int dropped = 28 + top;
  std::uint64_t high = static_cast<std::uint64_t>(q >> dropped);
  const std::uint64_t rest = static_cast<std::uint64_t>(q) & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const std::uint64_t up = static_cast<std::uint64_t>(rest > half) | (static_cast<std::uint64_t>(rest == half) & high & 1);
  high += up;
  // A carry out of 64 bits: the significand 2^63 one binade up.
  const std::uint64_t carry = up & static_cast<std::uint64_t>(high == 0);
  high |= carry << 63;
  return nearestInteger(SoftExtended(false, high, exponent + 56 + top + static_cast<std::int32_t>(carry)));
}

}  // namespace number_text_detail

// A normal double below 16 is not divided: its held digits take one
// product of integers. From 16 to 128 one division by 10 makes it a
// quotient below 16.
inline FixedDigits fixedDigits(double value) {
  using namespace number_text_detail;
  const auto bits = bitCast<std::uint64_t>(value);
  const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  if (biased >= 1 && biased < 1023 + 4) [[likely]] {
    const std::uint64_t digits = heldBelowSixteen(bits);
    return {value, digits, -kHeldDecimals, static_cast<std::uint32_t>(digits / kPow10[kHeldDecimals - 5])};
  }
  if (biased >= 1023 + 4 && biased < 1023 + 7) {
    const SoftExtended magnitude(false, bits << 11 | std::uint64_t{1} << 63, biased - 1023);
    const std::uint64_t digits = nearestInteger(magnitude / powerOfTenDivisor(1) * kHeldScale);
    return {value, digits, 1 - kHeldDecimals, static_cast<std::uint32_t>(digits / kPow10[kHeldDecimals - 6])};
  }
  return fixedDigitsOtherwise(value);
}

// Only a finite value below 16 keeps all 17 decimals, and only one below
// 160 all but one.
inline std::size_t formatFixed(char* out, const FixedDigits& digits, int width, int decimals) {
  using namespace number_text_detail;
  if (std::endian::native == std::endian::little && digits.exponent >= -kHeldDecimals &&
      digits.exponent <= 1 - kHeldDecimals && width <= 16) {
    const bool negative = (bitCast<std::uint64_t>(digits.value) >> 63) != 0;
    std::size_t length = 0;
    if (decimals == 2 && width >= 6) length = writeBelowHundred<2>(out, negative, digits.fiveDecimals, width);
    if (decimals == 4 && width >= 8) length = writeBelowHundred<4>(out, negative, digits.fiveDecimals, width);
    if (length != 0) return length;
  }
  return formatFixedOtherwise(out, digits, width, decimals);
}

namespace number_text_detail {

// floor(|x| * 10^5) for the double x of these bits, when it is below 128
// in magnitude and the cut at five decimals of its held digits is that
// floor for certain; else false.
//
// The held digits h of such a magnitude are nearestInteger(round64(y))
// with y = |x| * 10^17 below 16 (from 16 on y = |x| * 10^16, with the
// quotient by 10 rounded first), and |h - y| <= 1/2 + 1/16 (+ 1/23 for the
// quotient). Their cut at five decimals is floor(h / 10^12) (10^11 from
// 16 on). With N = floor(|x| * 10^5) and f its fraction, y = (N + f) * 10^12
// (10^11): h, an integer at least y - 0.61, cannot fall below the integer
// N * 10^12 <= y, and stays below (N + 1) * 10^12 while (1 - f) * 10^11 >
// 0.61, that is whenever f is below 1 - 2^-36. N and f come exactly from |x| * 10^5 =
// m * 10^5 * 2^(e - 52) (m the 53-bit significand, e the exponent): one
// product of integers and a shift. The last six bits of the product are
// dropped first (it then fits in a word), which leaves the top 36 bits
// of f as they are. A magnitude below 2^-17 gives N = 0 with f below
// 0.77, zero and the subnormal doubles included.
[[gnu::always_inline]] inline bool fiveDecimalsByProduct(std::uint64_t bits, std::uint32_t& fiveDecimals) {
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased >= 1023 + 7) return false;  // 2^7 = 128
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  // Below 2^53 * 10^5 / 2^6 < 2^64.
  const auto scaled = static_cast<std::uint64_t>((static_cast<UInt128>(m) * 100000) >> 6);
  // The binary point of scaled: 1075 - 6 - biased, at least 40 below 128,
  // and taken as 64 for every smaller magnitude (N is 0 there either way).
  const int point = 1069 - biased < 64 ? 1069 - biased : 64;
  constexpr int kMarginBits = 36;
  constexpr std::uint64_t kMargin = (std::uint64_t{1} << kMarginBits) - 1;
  const bool nearNext = (((scaled >> (point - kMarginBits)) + 1) & kMargin) == 0;
  fiveDecimals = static_cast<std::uint32_t>((scaled >> 1) >> (point - 1));
  return !nearNext;
}

}  // namespace number_text_detail

// The texts of one value at 2 and at 4 decimals, in fields of firstWidth
// (6 to 16) and secondWidth (8 to 16): the texts formatFixed writes, out
// rooms as for it. A magnitude below 128 that rounds below 100 takes one
// product for its five decimals and the tables for the digits of both
// texts; every other value holds its digits once for both.
inline void formatFixedAtTwoAndFour(double value, char* first, std::size_t& firstLength, int firstWidth,
                                    char* second, std::size_t& secondLength, int secondWidth) {
  using namespace number_text_detail;
  const auto bits = bitCast<std::uint64_t>(value);
  std::uint32_t fiveDecimals = 0;
  // A magnitude that rounds to 100 or more at 4 decimals does so at 2.
  if (std::endian::native == std::endian::little && fiveDecimalsByProduct(bits, fiveDecimals)) [[likely]] {
    const bool negative = (bits >> 63) != 0;
    firstLength = writeBelowHundred<2>(first, negative, fiveDecimals, firstWidth);
    if (firstLength != 0) [[likely]] {
      secondLength = writeBelowHundred<4>(second, negative, fiveDecimals, secondWidth);
      return;
    }
  }
  const FixedDigits digits = fixedDigits(value);
  firstLength = formatFixed(first, digits, firstWidth, 2);
  secondLength = formatFixed(second, digits, secondWidth, 4);
}

// One value's text at 2 or 4 decimals the same way: one product where the
// magnitude is below 128 and rounds below 100, its held digits otherwise.
template <int Decimals>
inline std::size_t formatFixedAt(char* out, double value, int width) {
  using namespace number_text_detail;
  const auto bits = bitCast<std::uint64_t>(value);
  std::uint32_t fiveDecimals = 0;
  if (std::endian::native == std::endian::little && fiveDecimalsByProduct(bits, fiveDecimals)) [[likely]] {
    const std::size_t length = writeBelowHundred<Decimals>(out, (bits >> 63) != 0, fiveDecimals, width);
    if (length != 0) [[likely]] return length;
  }
  return formatFixed(out, fixedDigits(value), width, Decimals);
}

}  // namespace kvadrix5
