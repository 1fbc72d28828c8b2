// The program's decimal arithmetic: the 80-bit extended format, every
// operation rounded once to 64 bits; a result becomes a double only when it
// is stored, and a stored value beyond the double range is a failure.
#pragma once

#include <cfloat>
#include <cstdint>

#include "core/failure.h"
#include "core/soft_extended.h"

namespace kvadrix5 {

// Where long double is the x87 format the unit itself does the work, being
// faster on a batch run (its results are the same bit for bit); elsewhere,
// and with KVADRIX5_SOFT_EXTENDED, the software type does. ExtendedDivisor
// is a divisor used for many quotients, ExtendedFactor a double that is
// a factor of many products (the unit loads a double as it is; the
// software type takes it apart once).
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(KVADRIX5_SOFT_EXTENDED)
#define KVADRIX5_X87_EXTENDED 1
using Extended = long double;
using ExtendedDivisor = long double;
using ExtendedFactor = double;
// The unit's store to a double rounds once.
inline double toDouble(long double v) { return static_cast<double>(v); }
#else
#define KVADRIX5_X87_EXTENDED 0
using Extended = SoftExtended;
using ExtendedDivisor = SoftDivisor;
using ExtendedFactor = SoftExtended;
#endif

// Raises "Floating point overflow" at site.
[[noreturn]] void raiseStoreOverflow(FailureSite site);

// stored, a value rounded to a double, unless it is infinite, which only
// overflow can produce from finite operands: that raises "Floating point
// overflow" at the caller's site.
inline double checkedStore(double stored, FailureSite site) {
  // An infinity or a NaN: every bit of the exponent field set.
  if ((bitCast<std::uint64_t>(stored) & 0x7FF0000000000000) == 0x7FF0000000000000) [[unlikely]] {
    raiseStoreOverflow(site);
  }
  return stored;
}

// Rounds v to a double (nearest, ties to even), as checkedStore checks it;
// underflow passes silently. Inline, so that the pivot step's loops keep v
// in registers and test the stored exponent field in place.
inline double storeDouble(Extended v, FailureSite site) { return checkedStore(toDouble(v), site); }

// cell - factor * rowFactor / pivot, the product first, then the quotient,
// then the difference, each rounded to extended, stored as storeDouble
// stores. The software type forms the three in one pass, for a factor and
// a rowFactor that are not zero; the unit takes any, and a test for zero
// would cost it more than it saves.
inline constexpr bool kEliminationNeedsNonZeroFactors = !KVADRIX5_X87_EXTENDED;

inline double storeElimination(double cell, Extended factor, ExtendedFactor rowFactor, const ExtendedDivisor& pivot,
                               FailureSite site) {
#if KVADRIX5_X87_EXTENDED
  return storeDouble(static_cast<Extended>(cell) - factor * static_cast<Extended>(rowFactor) / pivot, site);
#else
  return checkedStore(eliminationToDouble(cell, factor, rowFactor, pivot), site);
#endif
}

}  // namespace kvadrix5
