// The program's choice of arithmetic as the pivot step and the dialog
// use it: the store to a double with its overflow, and the rounding of a
// double to a 64-bit integer. The arithmetic itself is the x87 unit's or
// the software type's (tests/soft_extended_test.cc).
#include "core/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "core/failure.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::failureOf;

// A store overflows only when the rounded double is infinite: values just
// inside the range, and results that underflow, pass.
TEST(ExtendedArithmetic, StoreRaisesOnlyBeyondTheDoubleRange) {
  const Extended max = std::numeric_limits<double>::max();
  constexpr FailureSite kSite = FailureSite::DecimalElimination;
  EXPECT_EQ(storeDouble(max, kSite), std::numeric_limits<double>::max());
  EXPECT_EQ(storeDouble(Extended{1e-300} * Extended{1e-300}, kSite), 0.0);
  EXPECT_THROW(storeDouble(max * 2, kSite), Failure);
  EXPECT_THROW(storeDouble(-max * 2, kSite), Failure);
  const Failure failure = failureOf([&] { storeDouble(Extended{1e308} * 10, kSite); });
  EXPECT_EQ(failure.kind, FailureKind::FloatOverflow);
  EXPECT_EQ(failure.message, "Floating point overflow");
  EXPECT_EQ(failure.site, kSite);  // the caller's site, which tells where it overflowed
}

}  // namespace
}  // namespace kvadrix5
