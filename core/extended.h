// Decimal arithmetic in the x87 80-bit extended format. Every operation is
// carried out on Extended values; a result becomes a double only when it is
// stored, and a stored value beyond the double range is a failure.
#pragma once

#include <cstdint>
#include <limits>

#include "core/failure.h"

namespace kvadrix5 {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "decimal arithmetic needs the x87 extended format (64-bit significand)");
static_assert(std::numeric_limits<Extended>::round_style == std::round_to_nearest);

// Rounds v to a double (nearest, ties to even). A result that is infinite,
// which only overflow can produce from finite operands, raises
// "Floating point overflow" at the caller's site; underflow passes silently.
double storeDouble(Extended v, FailureSite site);

// Rounds to the nearest integer, ties to even, as a 64-bit integer. A
// magnitude of 2^63 or more raises "Invalid floating point operation".
std::int64_t roundToInt64(double v);

}  // namespace kvadrix5
