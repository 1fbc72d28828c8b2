// Fixed-point texts are built from a 64-bit integer D of held digits that
// stands for D·10^exponent: the magnitude is held to 17 decimals of a
// quotient below 16 (the scaling and the products rounded to 64 bits, then
// D rounded to the nearest integer, ties to even), and every digit beyond
// that precision is written as "0". Rounding to the requested decimals then
// looks at the next held digit alone: an exact half such as 0.125 goes away
// from zero, and so does 0.045, whose double lies a little below the half
// but whose held digits show a 5. The digits come from integer arithmetic
// on D: no text is parsed back, nothing is allocated.
#include "output/number_text.h"

#include <cmath>
#include <cstring>

#include "core/soft_extended.h"

namespace kvadrix5 {

namespace {

constexpr int kHeldDecimals = 17;
// 10^17 = 2^17 * 5^17 with 5^17 < 2^53: exact as a double, so known when
// compiling.
constexpr SoftExtended kHeldScale = SoftExtended(1e17);
// From 2^120 (about 1.33e36) on, the scientific form.
constexpr double kScientificFrom = 0x1p120;
constexpr int kMaxDecimals = 64;

constexpr std::uint64_t kPow10[20] = {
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

constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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
// a quotient below 2^(e+1)/10^step < 20, so there are at most two.
[[gnu::always_inline]] inline HeldDigits holdDigits(double magnitude) {
  SoftExtended quotient = magnitude;
  int scale = 0;
  while (quotient.exponent >= 4) {  // 2^4 = 16
    const int step = decimalStepOf(quotient.exponent);
    quotient = quotient / powerOfTenDivisor(step);
    scale += step;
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

}  // namespace

std::size_t formatInteger(char* out, std::int64_t value, int width) {
  // Unsigned negation keeps INT64_MIN's magnitude.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::size_t length = (value < 0 ? 1 : 0) + static_cast<std::size_t>(digitCount(magnitude));
  const std::size_t blanks = putBlanks(out, width, length);
  char* start = putDigits(out + blanks + length, magnitude);
  if (value < 0) *--start = '-';
  return blanks + length;
}

std::size_t formatFixed(char* out, double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  // The sign bit, not the comparison with zero, decides the "-": -0.0 and a
  // negative value that rounds to zero both keep their sign.
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (std::isfinite(value) && magnitude < kScientificFrom) {
    HeldDigits held = holdDigits(magnitude);
    roundAtDecimal(held, decimals);
    return writeFixed(out, negative, held, width, decimals);
  }
  char text[16];
  char* const end = text + sizeof text;
  char* start;
  if (std::isfinite(value)) {
    start = putScientific(end, negative, holdDigits(magnitude));
  } else {
    // Never produced by the program, which ends on overflow first.
    start = end - 4;
    std::memcpy(start, std::isnan(value) ? " NaN" : " Inf", 4);
    if (negative) *start = '-';
  }
  return placeInField(out, start, static_cast<std::size_t>(end - start), width);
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
