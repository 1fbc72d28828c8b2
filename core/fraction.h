// Normal form of a fraction: zero as 0/1, the sign on the numerator, no
// common factor.
#pragma once

#include <cstdint>

namespace kvadrix5 {

// The stored form of a fraction, in place, on signed 32-bit values with
// two's-complement wrap-around: 0/x -> 0/1; x/0 -> 1/0; a negative
// denominator negates both; then the common factor is divided out. When
// either value is -2^31 after that negation, only a single factor 2 is
// divided out, once, if both are even (so 4/-2^31 -> -2/-2^30).
void normalizeFraction(std::int32_t& numerator, std::int32_t& denominator);

}  // namespace kvadrix5
