/*
 * Throws the Failure for a store that checkedStore finds non-finite.
 */
#include "core/extended.h"

#include "core/failure.h"

namespace kvadrix5 {

void raiseStoreOverflow(FailureSite site) {
  raiseFailure(FailureKind::FloatOverflow, "Floating point overflow", site);
}

}  // namespace kvadrix5
