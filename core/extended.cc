#include "core/extended.h"

#include <cmath>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

// Where Extended is the x87 unit's long double, its store rounds once.
[[maybe_unused]] double toDouble(long double v) { return static_cast<double>(v); }

}  // namespace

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
