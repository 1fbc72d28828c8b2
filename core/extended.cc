#include "core/extended.h"

#include <cmath>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

// Where Extended is the x87 unit's long double, its store rounds once.
[[maybe_unused]] double toDouble(long double v) { return static_cast<double>(v); }

}  // namespace

std::weak_ordering operator<=>(SoftExtended a, SoftExtended b) {
  const bool aZero = a.significand == 0;
  const bool bZero = b.significand == 0;
  if (aZero && bZero) return std::weak_ordering::equivalent;
  if (a.negative != b.negative) return a.negative ? std::weak_ordering::less : std::weak_ordering::greater;
  std::weak_ordering magnitude = std::weak_ordering::equivalent;
  if (aZero) {
    magnitude = std::weak_ordering::less;
  } else if (bZero) {
    magnitude = std::weak_ordering::greater;
  } else if (a.exponent != b.exponent) {
    magnitude = a.exponent <=> b.exponent;
  } else {
    magnitude = a.significand <=> b.significand;
  }
  return a.negative ? 0 <=> magnitude : magnitude;
}

bool operator==(SoftExtended a, SoftExtended b) { return (a <=> b) == 0; }

// A normal double keeps the top 53 bits, a subnormal fewer: its last place
// is 2^-1074 whatever the exponent. The rounded bits are added to the
// biased exponent field, so that a carry into the next binade, into the
// smallest normal or into the infinity falls out of the addition.
double toDouble(SoftExtended v) {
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

double storeDouble(Extended v, FailureSite site) {
  const double stored = toDouble(v);
  if (std::isinf(stored) || std::isnan(stored)) {
    raiseFailure(FailureKind::FloatOverflow, "Floating point overflow", site);
  }
  return stored;
}

std::int64_t roundToInt64(double v) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  // nearbyint rounds in the current mode, which the program never changes
  // from round-to-nearest-even.
  const double rounded = std::nearbyint(v);
  if (!(std::fabs(rounded) < kTwoTo63)) {
    raiseFailure(FailureKind::InvalidOperation, "Invalid floating point operation",
                 FailureSite::RoundToInteger);
  }
  return static_cast<std::int64_t>(rounded);
}

}  // namespace kvadrix5
