// Exact values for the check's tolerance: a decimal text, a double or a
// half unit of a decimal place, each held without rounding, so that a value
// exactly half a unit away agrees and one a hair further does not.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kvadrix5 {

// sign * magnitude * 2^twos * 10^tens; the magnitude in 32-bit limbs, the
// lowest first.
struct ExactNumber {
  bool negative = false;
  std::vector<std::uint32_t> magnitude;
  int twos = 0;
  int tens = 0;
};

// A double's exact value (finite only).
ExactNumber exactOf(double value);

// The exact value of a real number's text: [sign] digits [. digits]
// [(e|E) [sign] digits], as the item grammar accepts it; false for any
// other text and for more than 1000 digits or an exponent beyond +-1000.
bool exactOf(std::string_view text, ExactNumber& value);

// Half a unit of the given decimal place: 5 * 10^-(decimals + 1).
ExactNumber halfUnit(int decimals);

// Whether |a - b| <= tolerance, exactly.
bool withinTolerance(const ExactNumber& a, const ExactNumber& b, const ExactNumber& tolerance);

}  // namespace kvadrix5
