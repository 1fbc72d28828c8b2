// The Gauss-Jordan basis exchange on one pivot element.
#pragma once

#include <cstdint>

#include "core/tableau.h"

namespace kvadrix5 {

// The first of the rational step's three ways that a cell may take, each
// exact and giving the same fraction: 32-bit integers with products in 128
// bits, 64-bit integers with checked products in 128 bits, big integers.
// A cell takes the first way from this one on that its integers allow;
// the program uses Narrow, the tests compare the three.
enum class RationalPath { Narrow, Wide, Big };

// Requires 1 <= row <= rowCount, 1 <= column <= columnCount, a pivot for
// which isZeroPivot is false and, in Rational, no denominator 0 in the
// block. The pivot row takes the pivot column's label, the pivot column
// becomes a unit column, every other cell is reduced, and stepCount grows
// by 1. Decimal: "Floating point overflow" when a stored value leaves the
// double range. Rational: exact, fully reduced results with a positive
// denominator, of any size.
void pivotStep(Tableau& tableau, ArithmeticMode mode, std::int32_t row, std::int32_t column,
               RationalPath path = RationalPath::Narrow);

}  // namespace kvadrix5
