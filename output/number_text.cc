// Fixed-point texts are built from a 64-bit integer D of held digits that
// stands for D·10^exponent: the magnitude is held to 17 decimals of a
// quotient below 16 (the scaling and the products rounded to 64 bits, then
// D rounded to the nearest integer, ties to even), and every digit beyond
// that precision is written as "0". Rounding to the requested decimals then
// looks at the next held digit alone: an exact half such as 0.125 goes away
// from zero, and so does 0.045, whose double lies a little below the half
// but whose held digits show a 5. The digits come from integer arithmetic
// on D: no text is parsed back, nothing is allocated.
//
// A table's cells take a short way: a text of at most eight integer digits
// and seven decimals in a field of at most 16 is rounded by multiplications
// with prepared reciprocals of the powers of ten, its digits made eight at
// a time in one 64-bit word, its blanks and sign put in by masks, and the
// whole field written with one 16-byte store; every other text takes the
// general way, digit by digit.
#include "output/number_text.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "core/int128.h"
#include "core/soft_extended.h"

namespace kvadrix5 {

using namespace number_text_detail;

namespace {

// From 2^120 (about 1.33e36) on, the scientific form.
constexpr double kScientificFrom = 0x1p120;
constexpr int kMaxDecimals = 64;

// The digits stand for digits·10^exponent.
struct HeldDigits {
  std::uint64_t digits;
  int exponent;
};

// The integer part of e·log10(2); exact for 0 <= e <= 1200, which covers
// every exponent of a finite double.
int decimalStepOf(int binaryExponent) { return (binaryExponent * 78913) >> 18; }

// magnitude is finite and not negative. Below 16 it is held to 17 decimals
// as it is; from 16 on it is divided by 10^step, step being the integer
// part of e·log10(2) for its binary exponent e, until it is below 16 (a
// magnitude from 10 to 16 is therefore not divided). Each division leaves
// a quotient below 2^(e+1)/10^step < 20, so there are at most two, the
// second by 10. A magnitude below 16 is divided by 10^0 = 1, which leaves
// it as it is, so that no branch tells the two apart.
[[gnu::always_inline]] inline HeldDigits holdDigits(double magnitude) {
  SoftExtended quotient = magnitude;
  const int exponent = quotient.exponent;
  int scale = decimalStepOf(exponent) & -static_cast<int>(exponent >= 4);  // 2^4 = 16
  quotient = quotient / powerOfTenDivisor(scale);
  if (quotient.exponent >= 4) [[unlikely]] {
    quotient = quotient / powerOfTenDivisor(1);
    ++scale;
  }
  return {nearestInteger(quotient * kHeldScale), scale - kHeldDecimals};
}

// Rounds at the given decimal by the next held digit alone: 5 to 9 raises
// the last kept digit, the carry running left. Halves therefore go away
// from zero, whatever the binary value below the held digits.
void roundAtDecimal(HeldDigits& held, int decimals) {
  const int dropped = -held.exponent - decimals;
  if (dropped <= 0) return;
  const std::uint64_t withNext = held.digits / kPow10[dropped - 1];
  held.digits = withNext / 10 + (withNext % 10 >= 5 ? 1 : 0);
  held.exponent = -decimals;
}

int digitCount(std::uint64_t n) {
  int count = 1;
  while (count < 20 && n >= kPow10[count]) ++count;
  return count;
}

// The writers below fill a buffer backwards from end and return the new
// start of the text.

char* putDigits(char* end, std::uint64_t n) {
  while (n >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (n >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * n, 2);
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// Exactly count digits, leading zeros included; n < 10^count.
char* putDigitsExactly(char* end, std::uint64_t n, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (count == 1) *--end = static_cast<char>('0' + n);
  return end;
}

char* putRepeated(char* end, int count, char c) {
  if (count <= 0) return end;
  end -= count;
  std::memset(end, c, static_cast<std::size_t>(count));
  return end;
}

// Writes the blanks that fill the field of width before a text of length;
// returns their count. out holds kMaxNumberText bytes, so a field of up to
// 16 is filled with one fixed-size store.
std::size_t putBlanks(char* out, int width, std::size_t length) {
  std::size_t field = width <= 0 ? 0 : static_cast<std::size_t>(width);
  if (field > kMaxNumberText) field = kMaxNumberText;
  const std::size_t blanks = field > length ? field - length : 0;
  static_assert(kMaxNumberText >= 16);
  if (blanks <= 16) {
    std::memcpy(out, "                ", 16);
  } else {
    std::memset(out, ' ', blanks);
  }
  return blanks;
}

// Copies text into out behind the blanks that fill the field of width.
std::size_t placeInField(char* out, const char* text, std::size_t length, int width) {
  const std::size_t blanks = putBlanks(out, width, length);
  std::memcpy(out + blanks, text, length);
  return blanks + length;
}

// held: digits rounded at the given decimal, so at most that many decimals.
// The length is found first and the text written in place, back to front.
std::size_t writeFixed(char* out, bool negative, HeldDigits held, int width, int decimals) {
  const int heldDecimals = held.exponent < 0 ? -held.exponent : 0;
  const int integerZeros = held.exponent > 0 ? held.exponent : 0;
  const std::uint64_t integerPart = held.digits / kPow10[heldDecimals];
  const std::uint64_t fraction = held.digits % kPow10[heldDecimals];
  const std::size_t length = (negative ? 1 : 0) + static_cast<std::size_t>(digitCount(integerPart)) +
                             static_cast<std::size_t>(integerZeros + 1 + decimals);
  const std::size_t blanks = putBlanks(out, width, length);
  char* end = out + blanks + length;
  end = putRepeated(end, decimals - heldDecimals, '0');
  end = putDigitsExactly(end, fraction, heldDecimals);
  *--end = '.';
  end = putRepeated(end, integerZeros, '0');
  end = putDigits(end, integerPart);
  if (negative) *--end = '-';
  return blanks + length;
}

// " 1.3E+0036": two significant digits, rounded by the third held digit.
char* putScientific(char* end, bool negative, HeldDigits held) {
  const int count = digitCount(held.digits);
  const std::uint64_t withNext = held.digits / kPow10[count - 3];
  std::uint64_t two = withNext / 10 + (withNext % 10 >= 5 ? 1 : 0);
  int exponent = held.exponent + count - 1;
  if (two == 100) {
    two = 10;
    ++exponent;
  }
  end = putDigitsExactly(end, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent), 4);
  *--end = exponent < 0 ? '-' : '+';
  *--end = 'E';
  *--end = static_cast<char>('0' + two % 10);
  *--end = '.';
  *--end = static_cast<char>('0' + two / 10);
  *--end = negative ? '-' : ' ';
  return end;
}

// The short way. Its texts have at most eight integer digits (seven after
// a "-") and one to seven decimals, in a field of at most nine characters
// more than the decimals: the whole field then fits in 16 bytes.
constexpr int kShortDigits = 8;
constexpr std::uint64_t kShortLimit = 100000000;  // 10^8

// floor(n / 10^e) for n < 2^61 and 1 <= e <= 17, by a multiplication: with
// l = ceil(log2(10^e)) and M = ceil(2^(61+l) / 10^e) < 2^62 + 1, M·10^e
// lies within 10^e <= 2^l above 2^(61+l), so floor(n·M / 2^(61+l)) is the
// quotient for every n below 2^61 (Granlund and Montgomery, "Division by
// invariant integers using multiplication", 1994, theorem 4.2).
struct Reciprocal {
  std::uint64_t multiplier;
  int shift;  // applied to the high word of the product: l - 3
};

constexpr int kMaxReciprocal = 17;

constexpr std::array<Reciprocal, kMaxReciprocal + 1> makeReciprocals() {
  std::array<Reciprocal, kMaxReciprocal + 1> table{};
  for (int e = 1; e <= kMaxReciprocal; ++e) {
    const UInt128 divisor = kPow10[e];
    const int l = 64 - std::countl_zero(kPow10[e] - 1);  // ceil(log2(10^e))
    const UInt128 power = UInt128{1} << (61 + l);
    const UInt128 multiplier = (power + divisor - 1) / divisor;
    // The bound of the theorem, checked when compiling.
    if (multiplier * divisor - power > (UInt128{1} << l) || (multiplier >> 64) != 0) throw "not a reciprocal";
    table[static_cast<std::size_t>(e)] = {static_cast<std::uint64_t>(multiplier), l - 3};
  }
  return table;
}

constexpr std::array<Reciprocal, kMaxReciprocal + 1> kReciprocals = makeReciprocals();

// The digits held stay below 1.6·10^18 (a quotient below 16 times 10^17),
// and with half of a dropped place added below 2^61.
constexpr std::uint64_t kMaxHeld = 1600000000000000000;
static_assert(kMaxHeld + kPow10[kMaxReciprocal] / 2 < (std::uint64_t{1} << 61));

inline std::uint64_t dividedByPowerOfTen(std::uint64_t n, int e) {
  const Reciprocal& r = kReciprocals[static_cast<std::size_t>(e)];
  return static_cast<std::uint64_t>((static_cast<UInt128>(n) * r.multiplier) >> 64) >> r.shift;
}

constexpr std::uint64_t kZeroBytes = 0x3030303030303030;
constexpr std::uint64_t kBlankBytes = 0x2020202020202020;

// n < 10^8 (below 10^7 when negative) right-aligned in eight characters:
// blanks, the sign, the digits (at least one). length: the text's own.
inline std::uint64_t shortInteger(std::uint64_t n, bool negative, int& length) {
  const std::uint64_t digits = eightDigits(n) - kZeroBytes;  // 0 to 9 each
  // The leading zeros, all but the last digit's: the lowest set bit of
  // the digits, bit 56 standing for the last one.
  const int zeros = std::countr_zero(digits | std::uint64_t{1} << 56) / 8;
  const std::uint64_t blanks = (std::uint64_t{1} << (8 * zeros)) - 1;
  std::uint64_t text = ((digits + kZeroBytes) & ~blanks) | (kBlankBytes & blanks);
  // The "-" on the blank before the first digit ('-' is ' ' + 13).
  text += (std::uint64_t{13} << ((8 * zeros - 8) & 63)) & -static_cast<std::uint64_t>(negative);
  length = kShortDigits - zeros + static_cast<int>(negative);
  return text;
}

// The text of a number rounded to units + fraction / 10^decimals (fraction
// below 10^decimals, 1 <= decimals <= 7) in a field of width (at most
// 9 + decimals), by one 16-byte store. Returns the length.
inline std::size_t writeShortFixed(char* out, bool negative, std::uint64_t units, std::uint64_t fraction, int width,
                                   int decimals) {
  int length = 0;
  const std::uint64_t integer = shortInteger(units, negative, length);
  const std::uint64_t decimalDigits = eightDigits(fraction) >> (8 * (kShortDigits - decimals));
  // The integer field, the point, the decimals: 9 + decimals bytes.
  const UInt128 slot = static_cast<UInt128>('.' | decimalDigits << 8) << 64 | integer;
  length += 1 + decimals;
  const int field = width > length ? width : length;
  const UInt128 text = slot >> (8 * (9 + decimals - field));
  std::memcpy(out, &text, sizeof text);
  return static_cast<std::size_t>(field);
}

}  // namespace

std::size_t number_text_detail::formatIntegerOtherwise(char* out, std::int64_t value, int width) {
  // Unsigned negation keeps INT64_MIN's magnitude.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const bool negative = value < 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (width <= kShortDigits && magnitude < (negative ? kShortLimit / 10 : kShortLimit)) {
      int length = 0;
      const std::uint64_t integer = shortInteger(magnitude, negative, length);
      const int field = width > length ? width : length;
      const std::uint64_t text = integer >> (8 * (kShortDigits - field));
      std::memcpy(out, &text, sizeof text);
      return static_cast<std::size_t>(field);
    }
  }
  const std::size_t length = (negative ? 1 : 0) + static_cast<std::size_t>(digitCount(magnitude));
  const std::size_t blanks = putBlanks(out, width, length);
  char* start = putDigits(out + blanks + length, magnitude);
  if (negative) *--start = '-';
  return blanks + length;
}

FixedDigits number_text_detail::fixedDigitsOtherwise(double value) {
  FixedDigits held{value, 0, 0, 0};
  if (std::isfinite(value)) {
    const HeldDigits magnitude = holdDigits(std::fabs(value));
    held.digits = magnitude.digits;
    held.exponent = magnitude.exponent;
    // Cut at five decimals below 160 (see FixedDigits).
    if (held.exponent <= 1 - kHeldDecimals) {
      held.fiveDecimals = static_cast<std::uint32_t>(magnitude.digits / kPow10[-held.exponent - 5]);
    }
  }
  return held;
}

std::size_t number_text_detail::formatFixedOtherwise(char* out, const FixedDigits& digits, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  // The sign bit, not the comparison with zero, decides the "-": -0.0 and a
  // negative value that rounds to zero both keep their sign.
  const bool negative = std::signbit(digits.value);
  const double magnitude = std::fabs(digits.value);
  HeldDigits held{digits.digits, digits.exponent};
  if (std::isfinite(digits.value) && magnitude < kScientificFrom) {
    // The dropped digits: at least one, as below 10^8 (held digits with an
    // exponent of -9 at most), so that the rounding has a next digit.
    const int dropped = -held.exponent - decimals;
    if (std::endian::native == std::endian::little && decimals >= 1 && decimals <= 7 && width <= 9 + decimals &&
        dropped >= 1) {
      assert(held.digits <= kMaxHeld && -held.exponent <= kMaxReciprocal);
      // Rounded by the next digit: half of the last kept place added, then
      // the dropped digits cut.
      const std::uint64_t halfUp = held.digits + 5 * kPow10[dropped - 1];
      const std::uint64_t units = dividedByPowerOfTen(halfUp, -held.exponent);
      if (units < (negative ? kShortLimit / 10 : kShortLimit)) {
        const std::uint64_t fraction = dividedByPowerOfTen(halfUp, dropped) - units * kPow10[decimals];
        return writeShortFixed(out, negative, units, fraction, width, decimals);
      }
    }
    roundAtDecimal(held, decimals);
    return writeFixed(out, negative, held, width, decimals);
  }
  char text[16];
  char* const end = text + sizeof text;
  char* start;
  if (std::isfinite(digits.value)) {
    start = putScientific(end, negative, held);
  } else {
    // Never produced by the program, which ends on overflow first.
    start = end - 4;
    std::memcpy(start, std::isnan(digits.value) ? " NaN" : " Inf", 4);
    if (negative) *start = '-';
  }
  return placeInField(out, start, static_cast<std::size_t>(end - start), width);
}

std::size_t formatFixed(char* out, double value, int width, int decimals) {
  return formatFixed(out, fixedDigits(value), width, decimals);
}

std::string integerText(std::int64_t value, int width) {
  char text[kMaxNumberText];
  return std::string(text, formatInteger(text, value, width));
}

std::string fixedText(double value, int width, int decimals) {
  char text[kMaxNumberText];
  return std::string(text, formatFixed(text, value, width, decimals));
}

}  // namespace kvadrix5
