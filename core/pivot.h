// The Gauss-Jordan basis exchange on one pivot element.
#pragma once

#include <cstdint>

#include "core/tableau.h"

namespace kvadrix5 {

// Requires 1 <= row <= rowCount, 1 <= column <= columnCount, a pivot for
// which isZeroPivot is false and, in Rational, no denominator 0 in the
// block. The pivot row takes the pivot column's label, the pivot column
// becomes a unit column, every other cell is reduced, and stepCount grows
// by 1. Decimal: "Floating point overflow" when a stored value leaves the
// double range. Rational: exact, fully reduced results; "Arithmetic
// overflow" when one does not fit in 32 bits.
void pivotStep(Tableau& tableau, ArithmeticMode mode, std::int32_t row, std::int32_t column);

}  // namespace kvadrix5
