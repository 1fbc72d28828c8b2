// Decimal arithmetic in the 80-bit extended format: a sign, a 64-bit
// significand and an exponent. Every operation is rounded once to 64 bits,
// to nearest with ties to even, exactly as the x87 unit rounds; a result
// becomes a double only when it is stored, and a stored value beyond the
// double range is a failure.
#pragma once

#include <bit>
#include <cfloat>
#include <compare>
#include <cstdint>

#include "core/failure.h"

namespace kvadrix5 {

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
struct SoftExtended {
  bool negative = false;
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;

  constexpr SoftExtended() = default;
  constexpr SoftExtended(bool isNegative, std::uint64_t bits, std::int32_t binaryExponent)
      : negative(isNegative), significand(bits), exponent(binaryExponent) {}
  // Exact; v is finite.
  constexpr SoftExtended(double v);  // NOLINT: implicit, as for a built-in type
};

SoftExtended operator+(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a, SoftExtended b);
SoftExtended operator*(SoftExtended a, SoftExtended b);
// b is not zero.
SoftExtended operator/(SoftExtended a, SoftExtended b);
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
  const auto bits = std::bit_cast<std::uint64_t>(v);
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
// unit itself may do the work; elsewhere, and with KVADRIX5_SOFT_EXTENDED,
// the type above does.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(KVADRIX5_SOFT_EXTENDED)
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

// Rounds v to a double (nearest, ties to even). A result that is infinite,
// which only overflow can produce from finite operands, raises
// "Floating point overflow" at the caller's site; underflow passes silently.
double storeDouble(Extended v, FailureSite site);

// Rounds to the nearest integer, ties to even, as a 64-bit integer. A
// magnitude of 2^63 or more raises "Invalid floating point operation".
std::int64_t roundToInt64(double v);

}  // namespace kvadrix5
