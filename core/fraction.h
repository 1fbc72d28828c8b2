// Normal form of a fraction: zero as 0/1, the sign on the numerator, no
// common factor; and the integer helpers that exact fraction arithmetic
// runs on.
#pragma once

#include <bit>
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

// |v| as an unsigned value, 2^31 for -2^31.
inline std::uint32_t magnitudeOf(std::int32_t v) {
  return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

// Greatest common divisor of two magnitudes, at least one of them non-zero,
// by the binary method: shifts and subtractions only, at most one loop turn
// per bit of the larger value.
inline std::uint32_t greatestCommonDivisor(std::uint32_t a, std::uint32_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  const int shift = std::countr_zero(a | b);
  a >>= std::countr_zero(a);
  do {
    b >>= std::countr_zero(b);
    if (a > b) std::swap(a, b);
    b -= a;
  } while (b != 0);
  return a << shift;
}

}  // namespace kvadrix5
