// The integer helpers that exact fraction arithmetic runs on; the pivot
// step reduces its wide results with them (core/pivot.cc).
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

namespace kvadrix5 {

// |v| as an unsigned value, 2^31 for -2^31.
inline std::uint32_t magnitudeOf(std::int32_t v) {
  return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}
// |v| as an unsigned value, 2^63 for -2^63.
inline std::uint64_t magnitudeOf(std::int64_t v) {
  return v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Greatest common divisor of two magnitudes, at least one of them non-zero,
// by the binary method: shifts and subtractions only, at most one loop turn
// per bit of the larger value.
template <typename Unsigned>
Unsigned greatestCommonDivisor(Unsigned a, Unsigned b) {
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
