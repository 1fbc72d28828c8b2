#include "core/fraction.h"

namespace kvadrix5 {

namespace {

constexpr std::int32_t kLowest = -2147483647 - 1;  // -2^31

// -v with two's-complement wrap-around: -(-2^31) is -2^31.
std::int32_t negated(std::int32_t v) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)); }

}  // namespace

void normalizeFraction(std::int32_t& numerator, std::int32_t& denominator) {
  if (numerator == 0) {
    denominator = 1;
    return;
  }
  if (denominator == 0) {
    numerator = 1;
    return;
  }
  if (denominator < 0) {
    numerator = negated(numerator);
    denominator = negated(denominator);
  }
  if (numerator == kLowest || denominator == kLowest) {
    // The magnitude of -2^31 wraps to itself and is negative, so the trial
    // division stops after its first divisor, 2.
    if (numerator % 2 == 0 && denominator % 2 == 0) {
      numerator /= 2;
      denominator /= 2;
    }
    return;
  }
  const std::uint32_t divisor = greatestCommonDivisor(magnitudeOf(numerator), static_cast<std::uint32_t>(denominator));
  if (divisor != 1) {
    numerator /= static_cast<std::int32_t>(divisor);
    denominator /= static_cast<std::int32_t>(divisor);
  }
}

}  // namespace kvadrix5
