// Decimal arithmetic in the 80-bit extended format: a sign, a 64-bit
// significand and an exponent. Every operation is rounded once to 64 bits,
// to nearest with ties to even, exactly as the x87 unit rounds; a result
// becomes a double only when it is stored, and a stored value beyond the
// double range is a failure.
#pragma once

#include <bit>
#include <cfloat>
#include <cassert>
#include <compare>
#include <cstdint>
#include <utility>

#include "core/failure.h"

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
// range -16382..16383: there the x87 unit neither overflows nor produces a
// subnormal, and this type has no subnormals and no infinities of its own.
// Division by zero never happens: the program divides only by a pivot that
// is not zero and by powers of ten.
//
// Sixteen bytes, so that a value travels in two registers.
struct SoftExtended {
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;
  bool negative = false;

  constexpr SoftExtended() = default;
  constexpr SoftExtended(bool isNegative, std::uint64_t bits, std::int32_t binaryExponent)
      : significand(bits), exponent(binaryExponent), negative(isNegative) {}
  // Exact; v is finite.
  constexpr SoftExtended(double v);  // implicit, as for long double
};

// a + b, a - b, a * b and a / b (b not zero), each rounded once, are
// defined at the end of this file.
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
  constexpr explicit SoftDivisor(SoftExtended v)
      : value(v),
        reciprocal(static_cast<std::uint64_t>(
            ((static_cast<unsigned __int128>(~v.significand) << 64) | ~std::uint64_t{0}) / v.significand)) {}
};
inline SoftExtended operator/(SoftExtended a, SoftDivisor d);
// Exact: only the sign changes.
constexpr SoftExtended operator-(SoftExtended a) { return {!a.negative, a.significand, a.exponent}; }
// By value: -0 and +0 are equal.
std::weak_ordering operator<=>(SoftExtended a, SoftExtended b);
bool operator==(SoftExtended a, SoftExtended b);
// Rounded once to a double, to nearest with ties to even, subnormals
// included; a value beyond the double range gives an infinity.
double toDouble(SoftExtended v);

// m / 2^shift rounded to the nearest integer, ties to even; 1 <= shift.
constexpr std::uint64_t roundedShift(std::uint64_t m, int shift) {
  if (shift > 64) return 0;
  if (shift == 64) return m > (std::uint64_t{1} << 63) ? 1 : 0;
  const std::uint64_t kept = m >> shift;
  const std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
}

constexpr SoftExtended::SoftExtended(double v) {
  const auto bits = bitCast<std::uint64_t>(v);
  const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  negative = (bits >> 63) != 0;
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

// The program's decimal arithmetic. Where long double is the x87 format the
// unit itself does the work, being faster on a batch run (its results are
// the same bit for bit); elsewhere, and with KVADRIX5_SOFT_EXTENDED, the
// type above does. ExtendedDivisor is a divisor used for many quotients.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(KVADRIX5_SOFT_EXTENDED)
using Extended = long double;
using ExtendedDivisor = long double;
#else
using Extended = SoftExtended;
using ExtendedDivisor = SoftDivisor;
#endif

// Rounds v to a double (nearest, ties to even). A result that is infinite,
// which only overflow can produce from finite operands, raises
// "Floating point overflow" at the caller's site; underflow passes silently.
double storeDouble(Extended v, FailureSite site);

// Rounds to the nearest integer, ties to even, as a 64-bit integer. A
// magnitude of 2^63 or more raises "Invalid floating point operation".
std::int64_t roundToInt64(double v);

// The four operations, here so that the loops of the pivot step inline
// them and keep their values in registers.

namespace extended_detail {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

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

inline int leadingZeros(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

inline bool smallerMagnitude(SoftExtended a, SoftExtended b) {
  return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

// The dividend's significand shifted up by 63 or 64, so that the quotient
// of the significands lies in [2^63, 2^64), and the quotient's exponent.
struct Dividend {
  Wide bits;
  std::int32_t exponent;
};

inline Dividend dividendFor(SoftExtended a, SoftExtended b) {
  Dividend dividend{static_cast<Wide>(a.significand) << 63, a.exponent - b.exponent};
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

}  // namespace extended_detail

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
  if (b.significand == 0) {
    // -0 + -0 is -0, every other sum of zeros +0.
    if (a.significand == 0) return {a.negative && b.negative, 0, 0};
    return a;
  }
  if (a.significand == 0) return b;
  if (extended_detail::smallerMagnitude(a, b)) std::swap(a, b);
  const std::int32_t difference = a.exponent - b.exponent;
  if (difference > 65) return a;
  const extended_detail::Wide larger = static_cast<extended_detail::Wide>(a.significand) << 62;
  const extended_detail::Wide whole = static_cast<extended_detail::Wide>(b.significand) << 62;
  extended_detail::Wide smaller = whole >> difference;
  if ((smaller << difference) != whole) smaller |= 1;
  extended_detail::Wide sum = a.negative == b.negative ? larger + smaller : larger - smaller;
  // Exact cancellation gives +0 when rounding to nearest.
  if (sum == 0) return {false, 0, 0};
  const int zeros = extended_detail::leadingZeros(sum);
  sum <<= zeros;
  return extended_detail::rounded(a.negative, a.exponent + 2 - zeros, static_cast<std::uint64_t>(sum >> 64),
                 static_cast<std::uint64_t>(sum));
}

inline SoftExtended operator-(SoftExtended a, SoftExtended b) { return a + -b; }

// The product of the significands lies in [2^126, 2^128): its top 64 bits,
// after at most one shift, rounded by the 64 below.
inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  const bool negative = a.negative != b.negative;
  if (a.significand == 0 || b.significand == 0) return {negative, 0, 0};
  extended_detail::Wide product = static_cast<extended_detail::Wide>(a.significand) * b.significand;
  std::int32_t exponent = a.exponent + b.exponent;
  if ((product >> 127) != 0) {
    ++exponent;
  } else {
    product <<= 1;
  }
  return extended_detail::rounded(negative, exponent, static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product));
}

// Long division of the aligned dividend by the divisor's significand.
inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  assert(b.significand != 0);
  const bool negative = a.negative != b.negative;
  if (a.significand == 0) return {negative, 0, 0};
  const extended_detail::Dividend dividend = extended_detail::dividendFor(a, b);
  const auto quotient = static_cast<std::uint64_t>(dividend.bits / b.significand);
  const auto remainder = static_cast<std::uint64_t>(dividend.bits) - quotient * b.significand;
  return extended_detail::roundedQuotient(negative, dividend.exponent, quotient, remainder, b.significand);
}

// The same steps as a / d.value; the two-word dividend (high word below
// the divisor) is divided by the method of the reciprocal: an estimate
// from one product, corrected at most twice.
inline SoftExtended operator/(SoftExtended a, SoftDivisor d) {
  using extended_detail::Wide;
  const std::uint64_t divisor = d.value.significand;
  const bool negative = a.negative != d.value.negative;
  if (a.significand == 0) return {negative, 0, 0};
  const extended_detail::Dividend dividend = extended_detail::dividendFor(a, d.value);
  const auto high = static_cast<std::uint64_t>(dividend.bits >> 64);
  const auto low = static_cast<std::uint64_t>(dividend.bits);
  const Wide estimate = static_cast<Wide>(d.reciprocal) * high + dividend.bits;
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
  return extended_detail::roundedQuotient(negative, dividend.exponent, quotient, remainder, divisor);
}

}  // namespace kvadrix5
