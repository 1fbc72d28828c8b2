// Normal form of a fraction: zero as 0/1, the sign on the numerator, no
// common factor.
#pragma once

#include <cstdint>
#include <utility>

namespace kvadrix5 {

// The stored form of a fraction, in place, on signed 32-bit values with
// two's-complement wrap-around: 0/x -> 0/1; x/0 -> 1/0; a negative
// denominator negates both; then the common factor is divided out. When
// either value is -2^31 after that negation, only a single factor 2 is
// divided out, once, if both are even (so 4/-2^31 -> -2/-2^30).
void normalizeFraction(std::int32_t& numerator, std::int32_t& denominator);

// Wide integers for exact intermediate results: a product of four 32-bit
// factors and the difference of two such products fit in 127 bits.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

template <typename Int>
struct UnsignedOf;
template <>
struct UnsignedOf<std::int32_t> {
  using Type = std::uint32_t;
};
template <>
struct UnsignedOf<std::int64_t> {
  using Type = std::uint64_t;
};
template <>
struct UnsignedOf<Int128> {
  using Type = UInt128;
};

inline int countTrailingZeros(std::uint32_t v) { return __builtin_ctz(v); }
inline int countTrailingZeros(std::uint64_t v) { return __builtin_ctzll(v); }
inline int countTrailingZeros(UInt128 v) {
  const auto low = static_cast<std::uint64_t>(v);
  return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(v >> 64));
}

// Greatest common divisor of two magnitudes, at least one of them non-zero,
// by the binary method: shifts and subtractions only, at most one loop turn
// per bit of the larger value.
template <typename Unsigned>
Unsigned greatestCommonDivisor(Unsigned a, Unsigned b) {
  if (a == 0) return b;
  if (b == 0) return a;
  const int shift = countTrailingZeros(a | b);
  a >>= countTrailingZeros(a);
  do {
    b >>= countTrailingZeros(b);
    if (a > b) std::swap(a, b);
    if constexpr (sizeof(Unsigned) > sizeof(std::uint64_t)) {
      // Once both fit in 64 bits the rest runs on machine words.
      if ((b >> 64) == 0) {
        const auto rest = greatestCommonDivisor(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b));
        return static_cast<Unsigned>(rest) << shift;
      }
    }
    b -= a;
  } while (b != 0);
  return a << shift;
}

// The same normal form as normalizeFraction for signed 32-, 64- or 128-bit
// values. Negation wraps (done in the unsigned type, so it is defined), and
// the lowest value of the type keeps the single trial of the factor 2; every
// other fraction is reduced by the greatest common divisor.
template <typename Int>
void normalizeFractionOf(Int& numerator, Int& denominator) {
  using Unsigned = typename UnsignedOf<Int>::Type;
  if (numerator == 0) {
    denominator = 1;
    return;
  }
  if (denominator == 0) {
    numerator = 1;
    return;
  }
  if (denominator < 0) {
    numerator = static_cast<Int>(Unsigned{0} - static_cast<Unsigned>(numerator));
    denominator = static_cast<Int>(Unsigned{0} - static_cast<Unsigned>(denominator));
  }
  const auto lowest = static_cast<Int>(Unsigned{1} << (sizeof(Int) * 8 - 1));
  if (numerator == lowest || denominator == lowest) {
    // The magnitude of the lowest value wraps to itself and is negative, so
    // the trial division stops after its first divisor, 2.
    if (numerator % 2 == 0 && denominator % 2 == 0) {
      numerator /= 2;
      denominator /= 2;
    }
    return;
  }
  const Unsigned magnitude =
      numerator < 0 ? Unsigned{0} - static_cast<Unsigned>(numerator) : static_cast<Unsigned>(numerator);
  const auto divisor = static_cast<Int>(greatestCommonDivisor(magnitude, static_cast<Unsigned>(denominator)));
  if (divisor != 1) {
    numerator /= divisor;
    denominator /= divisor;
  }
}

}  // namespace kvadrix5
