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
#include <utility>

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

// 10^k rounded once to 64 bits, to nearest with ties to even, prepared as
// a divisor, for 0 <= k <= kMaxPowerOfTen (every power of ten up to the
// double range).
constexpr int kMaxPowerOfTen = 308;
inline const SoftDivisor& powerOfTenDivisor(int k);

// The helpers of the operations above.
namespace soft_extended_detail {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// m / 2^shift rounded to the nearest integer, ties to even; 1 <= shift.
constexpr std::uint64_t roundedShift(std::uint64_t m, int shift) {
  if (shift > 64) return 0;
  if (shift == 64) return m > kTopBit ? 1 : 0;
  const std::uint64_t kept = m >> shift;
  const std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
}

// high, followed by the bits below it in low (its top bit worth half of
// high's last place), rounded to 64 bits: nearest, ties to even. A carry
// out of the significand moves the exponent up.
constexpr SoftExtended rounded(bool negative, std::int32_t exponent, std::uint64_t high, std::uint64_t low) {
  if (low > kTopBit || (low == kTopBit && (high & 1) != 0)) {
    ++high;
    if (high == 0) {
      high = kTopBit;
      ++exponent;
    }
  }
  return {negative, high, exponent};
}

inline int leadingZeros(UInt128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

inline bool smallerMagnitude(SoftExtended a, SoftExtended b) {
  return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

// The dividend's significand shifted up by 63 or 64, so that the quotient
// of the significands lies in [2^63, 2^64), and the quotient's exponent.
struct Dividend {
  UInt128 bits;
  std::int32_t exponent;
};

inline Dividend dividendFor(SoftExtended a, SoftExtended b) {
  Dividend dividend{static_cast<UInt128>(a.significand) << 63, a.exponent - b.exponent};
  if (a.significand < b.significand) {
    dividend.bits <<= 1;
    --dividend.exponent;
  }
  return dividend;
}

// The quotient rounded by its remainder against half the divisor. The
// exact quotient is never halfway between two 64-bit values (the divisor
// would have to be a multiple of 2^64), and it stays below 2^64 - 1/2, so
// rounding up never carries out of 64 bits.
inline SoftExtended roundedQuotient(bool negative, std::int32_t exponent, std::uint64_t quotient,
                                    std::uint64_t remainder, std::uint64_t divisor) {
  if (remainder > divisor - remainder) ++quotient;
  return {negative, quotient, exponent};
}

// The powers of ten, built when compiling (core/soft_extended.cc).
extern const std::array<SoftDivisor, kMaxPowerOfTen + 1> kPowersOfTen;

}  // namespace soft_extended_detail

constexpr SoftExtended::SoftExtended(bool isNegative, std::uint64_t bits, std::int32_t binaryExponent)
    : significand(bits), exponent(binaryExponent), negative(isNegative) {
  assert(isNormalised(*this));
}

constexpr SoftExtended::SoftExtended(double v) {
  const auto bits = bitCast<std::uint64_t>(v);
  const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  negative = (bits >> 63) != 0;
  assert(biased != 0x7FF);
  if (biased != 0) {
    significand = (fraction | (std::uint64_t{1} << 52)) << 11;
    exponent = biased - 1023;
  } else if (fraction != 0) {
    // A subnormal double, fraction * 2^-1074, normalised.
    const int zeros = std::countl_zero(fraction);
    significand = fraction << zeros;
    exponent = -1074 + 63 - zeros;
  }
}

// Both significands are placed 62 bits up in 128, the smaller one shifted
// right by the difference of the exponents. Bits shifted out of the
// smaller one, which happens only when the difference is 63 or more, are
// kept as one sticky bit at the very bottom: the result then has at least
// 60 bits below its half-place bit, and the sticky bit makes the computed
// sum odd, so it lies strictly between the same two rounding boundaries
// as the exact sum and rounds the same way. From a difference of 66 on
// the smaller operand is below half of the larger one's last place, even
// of the halved last place below a power of two, and changes nothing.
inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
  assert(isNormalised(a) && isNormalised(b));
  if (b.significand == 0) {
    // -0 + -0 is -0, every other sum of zeros +0.
    if (a.significand == 0) return {a.negative && b.negative, 0, 0};
    return a;
  }
  if (a.significand == 0) return b;
  if (soft_extended_detail::smallerMagnitude(a, b)) std::swap(a, b);
  const std::int32_t difference = a.exponent - b.exponent;
  if (difference > 65) return a;
  const UInt128 larger = static_cast<UInt128>(a.significand) << 62;
  const UInt128 whole = static_cast<UInt128>(b.significand) << 62;
  UInt128 smaller = whole >> difference;
  if ((smaller << difference) != whole) smaller |= 1;
  UInt128 sum = a.negative == b.negative ? larger + smaller : larger - smaller;
  // Exact cancellation gives +0 when rounding to nearest.
  if (sum == 0) return {false, 0, 0};
  const int zeros = soft_extended_detail::leadingZeros(sum);
  sum <<= zeros;
  return soft_extended_detail::rounded(a.negative, a.exponent + 2 - zeros, static_cast<std::uint64_t>(sum >> 64),
                                       static_cast<std::uint64_t>(sum));
}

inline SoftExtended operator-(SoftExtended a, SoftExtended b) { return a + -b; }

// The product of the significands lies in [2^126, 2^128): its top 64 bits,
// after at most one shift, rounded by the 64 below.
inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  assert(isNormalised(a) && isNormalised(b));
  const bool negative = a.negative != b.negative;
  if (a.significand == 0 || b.significand == 0) return {negative, 0, 0};
  UInt128 product = static_cast<UInt128>(a.significand) * b.significand;
  std::int32_t exponent = a.exponent + b.exponent;
  if ((product >> 127) != 0) {
    ++exponent;
  } else {
    product <<= 1;
  }
  return soft_extended_detail::rounded(negative, exponent, static_cast<std::uint64_t>(product >> 64),
                                       static_cast<std::uint64_t>(product));
}

// Long division of the aligned dividend by the divisor's significand.
inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  assert(isNormalised(a) && isNormalised(b) && b.significand != 0);
  const bool negative = a.negative != b.negative;
  if (a.significand == 0) return {negative, 0, 0};
  const soft_extended_detail::Dividend dividend = soft_extended_detail::dividendFor(a, b);
  const auto quotient = static_cast<std::uint64_t>(dividend.bits / b.significand);
  const auto remainder = static_cast<std::uint64_t>(dividend.bits) - quotient * b.significand;
  return soft_extended_detail::roundedQuotient(negative, dividend.exponent, quotient, remainder, b.significand);
}

// The same steps as a / d.value; the two-word dividend (high word below
// the divisor) is divided by the method of the reciprocal: an estimate
// from one product, corrected at most twice.
inline SoftExtended operator/(SoftExtended a, SoftDivisor d) {
  assert(isNormalised(a));
  const std::uint64_t divisor = d.value.significand;
  const bool negative = a.negative != d.value.negative;
  if (a.significand == 0) return {negative, 0, 0};
  const soft_extended_detail::Dividend dividend = soft_extended_detail::dividendFor(a, d.value);
  const auto high = static_cast<std::uint64_t>(dividend.bits >> 64);
  const auto low = static_cast<std::uint64_t>(dividend.bits);
  const UInt128 estimate = static_cast<UInt128>(d.reciprocal) * high + dividend.bits;
  std::uint64_t quotient = static_cast<std::uint64_t>(estimate >> 64) + 1;
  std::uint64_t remainder = low - quotient * divisor;
  if (remainder > static_cast<std::uint64_t>(estimate)) {
    --quotient;
    remainder += divisor;
  }
  if (remainder >= divisor) {
    ++quotient;
    remainder -= divisor;
  }
  return soft_extended_detail::roundedQuotient(negative, dividend.exponent, quotient, remainder, divisor);
}

// A normal double keeps the top 53 bits, a subnormal fewer: its last place
// is 2^-1074 whatever the exponent. The rounded bits are added to the
// biased exponent field, so that a carry into the next binade, into the
// smallest normal or into the infinity falls out of the addition.
inline double toDouble(SoftExtended v) {
  using soft_extended_detail::roundedShift;
  assert(isNormalised(v));
  const std::uint64_t sign = v.negative ? std::uint64_t{1} << 63 : 0;
  if (v.significand == 0) return bitCast<double>(sign);
  constexpr std::uint64_t kInfinity = 0x7FF0000000000000;
  if (v.exponent > 1023) return bitCast<double>(sign | kInfinity);
  std::uint64_t bits;
  if (v.exponent >= -1022) {
    bits = (static_cast<std::uint64_t>(v.exponent + 1022) << 52) + roundedShift(v.significand, 11);
  } else {
    bits = roundedShift(v.significand, -1011 - v.exponent);
  }
  return bitCast<double>(sign | bits);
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
