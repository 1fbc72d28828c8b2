// The program's own 80-bit extended type: a sign, a 64-bit significand and
// an exponent. Every operation is rounded once to 64 bits, to nearest with
// ties to even, exactly as the x87 unit rounds, so that its results are the
// x87 unit's bit for bit wherever the program runs.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <compare>
#include <cstddef>
#include <cstdint>

#include "core/int128.h"

namespace kvadrix5 {

// std::bit_cast, or where the standard library lacks it (emscripten's
// libc++ 13) the compiler's builtin that std::bit_cast is made of.
template <typename To, typename From>
constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

// The value is (-1)^negative * significand * 2^(exponent - 63). A non-zero
// value has the top bit of its significand set, so 2^exponent <= |x| <
// 2^(exponent + 1); a zero has significand 0 and exponent 0, and keeps its
// sign.
//
// Only finite doubles enter, and the program forms nothing but products
// and quotients of doubles (at most two factors over one divisor: below
// 2^(1024 + 1024 + 1074) and, when not zero, from 2^-(1074 + 1074 + 1024)
// on), differences of such values (a non-zero difference is a multiple of
// the smaller operand's last place, so at least 2^-3235), and in the number
// texts a double divided by powers of ten up to 10^308 and multiplied by
// 10^17. Exponents therefore stay within -3300..3200, far inside the x87
// range kMinExponent..kMaxExponent: there the x87 unit neither overflows
// nor produces a subnormal, and this type has no subnormals and no
// infinities of its own. Division by zero never happens: the program
// divides only by a pivot that is not zero and by powers of ten. Debug
// builds assert these preconditions.
//
// Sixteen bytes, so that a value travels in two registers.
struct SoftExtended {
  static constexpr std::int32_t kMinExponent = -16382;
  static constexpr std::int32_t kMaxExponent = 16383;

  std::uint64_t significand = 0;
  std::int32_t exponent = 0;
  bool negative = false;

  constexpr SoftExtended() = default;
  // bits and binaryExponent as the fields above require.
  constexpr SoftExtended(bool isNegative, std::uint64_t bits, std::int32_t binaryExponent);
  // Exact; v is finite.
  constexpr SoftExtended(double v);  // implicit, as for long double
};

// Whether v is in the form above: a zero, or a normalised significand with
// an exponent inside the x87 range.
constexpr bool isNormalised(SoftExtended v) {
  if (v.significand == 0) return v.exponent == 0;
  return (v.significand >> 63) != 0 && v.exponent >= SoftExtended::kMinExponent &&
         v.exponent <= SoftExtended::kMaxExponent;
}

// a + b, a - b, a * b and a / b (b not zero), each rounded once, are
// defined at the end of this file, so that the loops of the pivot step
// inline them and keep their values in registers.
inline SoftExtended operator+(SoftExtended a, SoftExtended b);
inline SoftExtended operator-(SoftExtended a, SoftExtended b);
inline SoftExtended operator*(SoftExtended a, SoftExtended b);
inline SoftExtended operator/(SoftExtended a, SoftExtended b);
// A divisor prepared once for many divisions: a / d gives exactly a /
// d.value, but by multiplications with the reciprocal of the significand
// in place of a division instruction (Moller and Granlund, "Improved
// division by invariant integers", 2011). d.value is not zero.
struct SoftDivisor {
  SoftExtended value;
  // floor((2^128 - 1) / significand) - 2^64, which fits in 64 bits as the
  // significand's top bit is set.
  std::uint64_t reciprocal = 0;

  constexpr SoftDivisor() = default;  // zero: to be assigned before use
  constexpr explicit SoftDivisor(SoftExtended v) : value(v), reciprocal(reciprocalOf(v)) {}

 private:
  static constexpr std::uint64_t reciprocalOf(SoftExtended v) {
    assert(isNormalised(v) && v.significand != 0);
    return static_cast<std::uint64_t>(((static_cast<UInt128>(~v.significand) << 64) | ~std::uint64_t{0}) /
                                      v.significand);
  }
};
inline SoftExtended operator/(SoftExtended a, SoftDivisor d);
// Exact: only the sign changes.
constexpr SoftExtended operator-(SoftExtended a) { return {!a.negative, a.significand, a.exponent}; }
// By value: -0 and +0 are equal.
std::weak_ordering operator<=>(SoftExtended a, SoftExtended b);
bool operator==(SoftExtended a, SoftExtended b);
// Rounded once to a double, to nearest with ties to even, subnormals
// included; a value beyond the double range gives an infinity.
inline double toDouble(SoftExtended v);
// The integer nearest to v, ties to even; 0 <= v < 2^63.
inline std::uint64_t nearestInteger(SoftExtended v);
// toDouble(SoftExtended(d) - a * b / divisor), bit for bit: the product,
// the quotient and the difference each rounded once to 64 bits, then the
// difference to a double; a and b are not zero. The pivot step's
// elimination of one cell, formed in one pass without packing the
// intermediate values.
inline double eliminationToDouble(double d, SoftExtended a, SoftExtended b, const SoftDivisor& divisor);

// 10^k rounded once to 64 bits, to nearest with ties to even, prepared as
// a divisor, for 0 <= k <= kMaxPowerOfTen (every power of ten up to the
// double range).
constexpr int kMaxPowerOfTen = 308;
inline const SoftDivisor& powerOfTenDivisor(int k);

// The helpers of the operations above. They choose by masks and
// conditional moves, not by branches: the pivot step meets zeros, signs and
// carries in no order a branch predictor could learn, and a mispredicted
// branch costs more than the few instructions it would skip.
namespace soft_extended_detail {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// All ones when condition holds, else zero.
constexpr std::uint64_t maskOf(bool condition) { return std::uint64_t{0} - static_cast<std::uint64_t>(condition); }

constexpr std::uint64_t choose(bool condition, std::uint64_t ifTrue, std::uint64_t ifFalse) {
  const std::uint64_t mask = maskOf(condition);
  return (ifTrue & mask) | (ifFalse & ~mask);
}

constexpr std::int32_t chooseExponent(bool condition, std::int32_t ifTrue, std::int32_t ifFalse) {
  return static_cast<std::int32_t>(choose(condition, static_cast<std::uint32_t>(ifTrue), static_cast<std::uint32_t>(ifFalse)));
}

// m / 2^shift rounded to the nearest integer, ties to even; 1 <= shift.
constexpr std::uint64_t roundedShift(std::uint64_t m, int shift) {
  // From 65 on the quotient is below a half. The bits from the half place
  // down come first: the half bit, then whether anything lies below it.
  const int down = (shift < 64 ? shift : 64) - 1;
  const std::uint64_t withHalf = m >> down;
  const bool below = (m & ((std::uint64_t{1} << down) - 1)) != 0;
  const std::uint64_t kept = withHalf >> 1;
  const std::uint64_t up = withHalf & (static_cast<std::uint64_t>(below) | kept) & 1;
  return choose(shift > 64, std::uint64_t{0}, kept + up);
}

// The bits of the double nearest to (significand + carried * 2^64) *
// 2^(biased - 1022 - 63), for biased from 0 to 2045 (a normal exponent
// plus 1022) and a significand with its top bit set, or 0 with carried 1
// (2^64, what a rounding to 64 bits that carries out leaves): the top 53
// bits rounded to nearest, ties to even, by adding 2^10 - 1 and the last
// kept bit, then added to the exponent field, the implicit bit supplying
// its last 1, so that a carry into the next binade or into the infinity
// falls out of the addition.
constexpr std::uint64_t normalDoubleBits(std::uint64_t biased, std::uint64_t significand, std::uint64_t carried) {
  const std::uint64_t up = 0x3FF + ((significand >> 11) & 1);
  const std::uint64_t sum = significand + up;
  return (biased << 52) + (sum >> 11) + ((carried | static_cast<std::uint64_t>(sum < up)) << 53);
}

// Whether high, followed by the bits below it in low (its top bit worth
// half of high's last place), rounds up to nearest, ties to even: it does
// when low is above the half, or at it with high odd, which is when
// low + 2^63 - 1 + (high & 1) carries out of 64 bits.
constexpr std::uint64_t roundsUp(std::uint64_t high, std::uint64_t low) {
  return static_cast<std::uint64_t>(low + (kTopBit - 1 + (high & 1)) < low);
}

// A value without its sign, on its way between operations: a significand
// with its top bit set, and its exponent; or a significand of 0, whose
// exponent means nothing.
struct Magnitude {
  std::uint64_t significand;
  std::int32_t exponent;
};

constexpr Magnitude magnitudeOf(SoftExtended v) { return {v.significand, v.exponent}; }

// high and low as above rounded to 64 bits. A carry out of the
// significand, which leaves it 0, moves the exponent up.
constexpr Magnitude roundedMagnitude(std::int32_t exponent, std::uint64_t high, std::uint64_t low) {
  const std::uint64_t up = roundsUp(high, low);
  const std::uint64_t sum = high + up;
  const std::uint64_t carry = static_cast<std::uint64_t>(sum < up);
  return {sum | carry << 63, exponent + static_cast<std::int32_t>(carry)};
}

// Only a zero lacks the top bit: its exponent is masked to 0 by that bit
// (a comparison with zero would let compilers branch).
constexpr SoftExtended withSign(bool negative, Magnitude m) {
  return {negative, m.significand, m.exponent & -static_cast<std::int32_t>(m.significand >> 63)};
}

// high and low as above rounded to 64 bits, with the sign. A high of 0
// (with low 0) gives the zero of that sign.
constexpr SoftExtended rounded(bool negative, std::int32_t exponent, std::uint64_t high, std::uint64_t low) {
  return withSign(negative, roundedMagnitude(exponent, high, low));
}

// Leading zeros of v; v is not 0.
inline int leadingZeros(UInt128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  const auto low = static_cast<std::uint64_t>(v);
  const int highZeros = std::countl_zero(high | 1);
  const int lowZeros = 64 + std::countl_zero(low | 1);
  return high != 0 ? highZeros : lowZeros;
}

// The exponent a sum aligns v by: a zero's lies below every other.
inline std::int32_t placedExponent(SoftExtended v) {
  const auto nonZero = -static_cast<std::int32_t>(v.significand >> 63);
  return (v.exponent & nonZero) | (-0x10000 & ~nonZero);
}

// v's significand 62 bits up in 128, shifted right by distance (held at
// 125 at most) with a sticky bit for the bits shifted out, and negated
// when v is negative.
inline UInt128 signedPlaced(SoftExtended v, std::int32_t distance) {
  distance = distance < 125 ? distance : 125;
  UInt128 placed = (static_cast<UInt128>(v.significand) << 62) >> distance;
  const int lost = distance < 62 ? 0 : distance - 62;  // the bits below `lost` are shifted out
  placed |= static_cast<UInt128>((v.significand & ((std::uint64_t{1} << lost) - 1)) != 0);
  const auto flip = static_cast<UInt128>(-static_cast<Int128>(v.negative));
  return (placed ^ flip) - flip;
}

// The product of the significands lies in [2^126, 2^128): its top 64
// bits, after at most one shift, rounded by the 64 below. A zero factor
// gives a zero product.
inline Magnitude productOf(Magnitude a, Magnitude b) {
  const UInt128 product = static_cast<UInt128>(a.significand) * b.significand;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const auto low = static_cast<std::uint64_t>(product);
  const std::uint64_t top = high >> 63;
  // Doubled when the top bit is clear.
  const std::uint64_t twice = top ^ 1;
  return roundedMagnitude(a.exponent + b.exponent + static_cast<std::int32_t>(top), high << twice | (low >> 63 & twice),
                          low << twice);
}

// The dividend's significand shifted up by 63 or 64, so that the quotient
// of the significands lies in [2^63, 2^64), as two words, plus half the
// divisor (rounded down), and the quotient's exponent. The floor of that
// sum over the divisor is the quotient rounded to nearest: the exact
// quotient is never halfway between two integers (the divisor would have
// to be a multiple of 2^64), and it stays below 2^64 - 1/2, so the rounded
// one fits in 64 bits. The half never carries into the high word, which
// stays below the divisor: the low word is 0 or 2^63 before it. A zero
// dividend gives the quotient 0.
struct Dividend {
  std::uint64_t high;
  std::uint64_t low;
  std::int32_t exponent;
};

inline Dividend dividendFor(Magnitude a, Magnitude b) {
  // Shifted by a count of 0 or 1, which takes no branch.
  const auto smaller = static_cast<int>(a.significand < b.significand);
  return {a.significand >> (smaller ^ 1), (a.significand << 63) << smaller | b.significand >> 1,
          a.exponent - b.exponent - smaller};
}

// The dividend's two words over d's significand, rounded down, by the
// method of the reciprocal: an estimate from one product, corrected at
// most twice, each correction by masks.
inline std::uint64_t quotientOf(Dividend dividend, const SoftDivisor& d) {
  const std::uint64_t divisor = d.value.significand;
  const UInt128 estimate =
      static_cast<UInt128>(d.reciprocal) * dividend.high + (static_cast<UInt128>(dividend.high) << 64 | dividend.low);
  std::uint64_t quotient = static_cast<std::uint64_t>(estimate >> 64) + 1;
  std::uint64_t remainder = dividend.low - quotient * divisor;
  const std::uint64_t over = maskOf(remainder > static_cast<std::uint64_t>(estimate));
  quotient += over;  // minus 1
  remainder += divisor & over;
  return quotient - maskOf(remainder >= divisor);  // plus 1
}

// The powers of ten, built when compiling (core/soft_extended.cc).
extern const std::array<SoftDivisor, kMaxPowerOfTen + 1> kPowersOfTen;

}  // namespace soft_extended_detail

constexpr SoftExtended::SoftExtended(bool isNegative, std::uint64_t bits, std::int32_t binaryExponent)
    : significand(bits), exponent(binaryExponent), negative(isNegative) {
  assert(isNormalised(*this));
}

// A zero and a normal double are taken apart by masks; a subnormal, which
// the program meets rarely if ever, takes a branch of its own.
constexpr SoftExtended::SoftExtended(double v) {
  using soft_extended_detail::choose;
  using soft_extended_detail::chooseExponent;
  const auto bits = bitCast<std::uint64_t>(v);
  const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  negative = (bits >> 63) != 0;
  assert(biased != 0x7FF);
  // Subnormal: 0 < the bits without the sign < 2^53, in one comparison.
  if ((bits << 1) - 1 < (std::uint64_t{1} << 53) - 1) [[unlikely]] {
    // A subnormal double, fraction * 2^-1074, normalised.
    const int zeros = std::countl_zero(fraction);
    significand = fraction << zeros;
    exponent = -1074 + 63 - zeros;
  } else {
    significand = choose(biased == 0, std::uint64_t{0}, (fraction | (std::uint64_t{1} << 52)) << 11);
    exponent = chooseExponent(biased == 0, 0, biased - 1023);
  }
}

// Both significands are placed 62 bits up in 128 and shifted right by
// their distance below the larger exponent, held at 125 at most; the
// signed sum then fits in 128 bits. Bits shifted out of the smaller one,
// which happens only when its distance is 63 or more, are kept as one
// sticky bit at the very bottom: the result then has at least 60 bits
// below its half-place bit, and the sticky bit makes the computed sum odd,
// so it lies strictly between the same two rounding boundaries as the
// exact sum and rounds the same way. From a distance of 66 on the smaller
// operand is below half of the larger one's last place, even of the halved
// last place below a power of two, and changes nothing, however far it is
// held. A zero counts as lying far below everything (its exponent says
// nothing), so a sum with a zero is the other operand; a sum that is
// exactly zero is +0, except -0 + -0.
inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  assert(isNormalised(a) && isNormalised(b));
  const std::int32_t aExponent = placedExponent(a);
  const std::int32_t bExponent = placedExponent(b);
  const std::int32_t exponent = aExponent > bExponent ? aExponent : bExponent;
  const UInt128 sum = signedPlaced(a, exponent - aExponent) + signedPlaced(b, exponent - bExponent);
  const std::uint64_t negativeSum = static_cast<std::uint64_t>(sum >> 127);
  // The magnitude, and its sign as the result's.
  const auto flip = static_cast<UInt128>(-static_cast<Int128>(negativeSum));
  UInt128 magnitude = (sum ^ flip) - flip;
  const bool cancelled = magnitude == 0;
  const int zeros = leadingZeros(magnitude | static_cast<UInt128>(cancelled));
  magnitude <<= zeros;
  const SoftExtended result = rounded(negativeSum != 0, exponent + 2 - zeros, static_cast<std::uint64_t>(magnitude >> 64),
                                      static_cast<std::uint64_t>(magnitude));
  // Bitwise, so that an exact zero takes no branch.
  const bool negative = (negativeSum != 0) | (a.negative & b.negative & cancelled);
  return {negative, result.significand, result.exponent};
}

inline SoftExtended operator-(SoftExtended a, SoftExtended b) { return a + -b; }

// A zero factor gives a zero product, which rounds to the zero of the
// product's sign.
inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  assert(isNormalised(a) && isNormalised(b));
  return withSign(a.negative != b.negative, productOf(magnitudeOf(a), magnitudeOf(b)));
}

// Long division of the aligned dividend by the divisor's significand.
inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  assert(isNormalised(a) && isNormalised(b) && b.significand != 0);
  const Dividend dividend = dividendFor(magnitudeOf(a), magnitudeOf(b));
  const UInt128 bits = static_cast<UInt128>(dividend.high) << 64 | dividend.low;
  return withSign(a.negative != b.negative, {static_cast<std::uint64_t>(bits / b.significand), dividend.exponent});
}

// The same steps as a / d.value, with the division by the reciprocal.
inline SoftExtended operator/(SoftExtended a, SoftDivisor d) {
  using namespace soft_extended_detail;
  assert(isNormalised(a));
  const Dividend dividend = dividendFor(magnitudeOf(a), magnitudeOf(d.value));
  return withSign(a.negative != d.value.negative, {quotientOf(dividend, d), dividend.exponent});
}

// A normal double keeps the top 53 bits, a subnormal fewer: its last place
// is 2^-1074 whatever the exponent, and a rounding that carries out of it
// gives the smallest normal. A zero goes the normal way and is masked to
// its sign; values outside the normal range, which the program meets
// rarely if ever, take a branch.
inline double toDouble(SoftExtended v) {
  using soft_extended_detail::roundedShift;
  assert(isNormalised(v));
  const std::uint64_t sign = static_cast<std::uint64_t>(v.negative) << 63;
  if (v.exponent > 1023 || v.exponent < -1022) [[unlikely]] {
    constexpr std::uint64_t kInfinity = 0x7FF0000000000000;
    if (v.exponent > 1023) return bitCast<double>(sign | kInfinity);
    return bitCast<double>(sign | roundedShift(v.significand, -1011 - v.exponent));
  }
  const std::uint64_t bits =
      soft_extended_detail::normalDoubleBits(static_cast<std::uint64_t>(v.exponent + 1022), v.significand, 0);
  return bitCast<double>(sign | soft_extended_detail::choose(v.significand == 0, std::uint64_t{0}, bits));
}

namespace soft_extended_detail {

// toDouble(SoftExtended(d) - quotient) by the operators, for the cases
// eliminationToDouble leaves to them; out of line, as they are rare.
double differenceByOperators(double d, SoftExtended quotient);

}  // namespace soft_extended_detail

// The product and the quotient as the operators form them, unpacked. The
// difference is then formed exactly in a 128-bit window where the
// quotient's top bit is bit 115: its 64 bits take bits 115..52, and d's 53,
// shifted by the distance of the exponents, lie from bit 11 up to bit 125
// when d's exponent is from 52 below the quotient's to 10 above it. There
// neither loses a bit, the sum of the magnitudes stays below 2^127 and the
// signed difference fits in 128 bits; it is rounded to 64 bits and stored
// as toDouble stores. Outside that range, for a subnormal d, for a
// difference that cancels below bit 64 of the window but not to zero and
// for a result outside the normal doubles (rarely if ever in a pivot step)
// the operators form the difference. Signs, the magnitudes' order and a
// zero d are taken by masks, not by branches.
inline double eliminationToDouble(double d, SoftExtended a, SoftExtended b, const SoftDivisor& divisor) {
  using namespace soft_extended_detail;
  assert(isNormalised(a) && isNormalised(b) && a.significand != 0 && b.significand != 0);
  const Dividend dividend = dividendFor(productOf(magnitudeOf(a), magnitudeOf(b)), magnitudeOf(divisor.value));
  const std::uint64_t quotient = quotientOf(dividend, divisor);
  const std::int32_t quotientExponent = dividend.exponent;
  const auto quotientNegative = static_cast<std::uint64_t>(a.negative ^ b.negative ^ divisor.value.negative);
  const SoftExtended roundedQuotient{quotientNegative != 0, quotient, quotientExponent};
  const auto bits = bitCast<std::uint64_t>(d);
  // Subnormal: 0 < the bits without the sign < 2^53, as in SoftExtended(d).
  if ((bits << 1) - 1 < (std::uint64_t{1} << 53) - 1) [[unlikely]] {
    return differenceByOperators(d, roundedQuotient);
  }
  // d's significand and its place in the window: zero for a zero d.
  const std::uint64_t biased = (bits >> 52) & 0x7FF;
  const std::uint64_t dNegative = bits >> 63;
  const std::uint64_t nonZeroD = maskOf(biased != 0);
  const std::uint64_t dSignificand = (bits << 11 | kTopBit) & nonZeroD;
  const std::uint64_t place =
      (biased - 1023 + 52 - static_cast<std::uint64_t>(static_cast<std::int64_t>(quotientExponent))) & nonZeroD;
  const auto shift = static_cast<int>(place & 63);
  // |d| - |quotient| when the signs are the same, else |d| + |quotient|,
  // by the complement and 1; a negative result is negated, and the
  // result's sign is d's, flipped when it was.
  const std::uint64_t subtract = static_cast<std::uint64_t>(dNegative == quotientNegative);
  const std::uint64_t flip = maskOf(subtract != 0);
  const std::uint64_t low = dSignificand << shift;
  const std::uint64_t quotientLow = (quotient << 52 ^ flip) + subtract;
  const std::uint64_t sumLow = low + quotientLow;
  std::uint64_t high = ((dSignificand >> 1) >> (63 - shift)) + ((quotient >> 12) ^ flip) +
                       static_cast<std::uint64_t>(quotientLow < subtract) + static_cast<std::uint64_t>(sumLow < low);
  const std::uint64_t negated = maskOf(static_cast<std::int64_t>(high) < 0);
  const std::uint64_t magnitudeLow = (sumLow ^ negated) - negated;
  high = (high ^ negated) + static_cast<std::uint64_t>(magnitudeLow < (negated & 1));
  if ((place > 62) | ((high == 0) & (magnitudeLow != 0))) [[unlikely]] {
    return differenceByOperators(d, roundedQuotient);
  }
  // Normalised: high is below 2^63 here, so at least one place up, and a
  // zero difference stays zero. Then rounded to 64 bits and stored.
  const int zeros = std::countl_zero(high | 1);
  const std::uint64_t top = high << zeros | magnitudeLow >> (64 - zeros);
  const std::uint64_t up = roundsUp(top, magnitudeLow << zeros);
  const std::uint64_t significand = top + up;
  const std::uint64_t nonZero = top >> 63;
  const std::int32_t exponent = quotientExponent + 12 - zeros;
  const auto biasedExponent = static_cast<std::uint64_t>(exponent + 1022) & (std::uint64_t{0} - nonZero);
  if (biasedExponent > 2045) [[unlikely]] return differenceByOperators(d, roundedQuotient);
  // An exact zero is +0: the quotient is not zero, so only equal values
  // cancel.
  const std::uint64_t sign = (dNegative ^ negated) & nonZero;
  return bitCast<double>(sign << 63 |
                         normalDoubleBits(biasedExponent, significand, static_cast<std::uint64_t>(significand < up)));
}

inline std::uint64_t nearestInteger(SoftExtended v) {
  assert(isNormalised(v) && !v.negative && v.exponent < 63);
  return soft_extended_detail::roundedShift(v.significand, 63 - v.exponent);
}

inline const SoftDivisor& powerOfTenDivisor(int k) {
  assert(k >= 0 && k <= kMaxPowerOfTen);
  return soft_extended_detail::kPowersOfTen[static_cast<std::size_t>(k)];
}

}  // namespace kvadrix5
