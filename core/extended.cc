#include "core/extended.h"

#include <cmath>

#include "core/failure.h"

namespace kvadrix5 {

void raiseStoreOverflow(FailureSite site) {
  raiseFailure(FailureKind::FloatOverflow, "Floating point overflow", site);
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
