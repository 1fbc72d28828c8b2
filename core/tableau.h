// The one table a run works on: its dimensions, its cells in both
// arithmetics, the row and column labels and the count of pivot steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/integer.h"

namespace kvadrix5 {

constexpr int kMaxDim = 30;

enum class ArithmeticMode { Decimal, Rational };

template <typename T>
using Grid = std::array<std::array<T, kMaxDim + 1>, kMaxDim + 1>;

// A label holds at most 3 characters; index 0 of the label arrays is unused.
using Labels = std::array<std::string, kMaxDim + 1>;

struct Tableau {
  std::int32_t rowCount = 0;
  std::int32_t columnCount = 0;
  std::int32_t stepCount = 0;
  // A rational cell's integers, of any size (core/integer.h).
  Grid<Integer> numerators{};
  Grid<Integer> denominators{};
  Grid<double> decimalCells{};
  Labels rowLabels;
  Labels columnLabels;
};

// The counts that the loops over a tableau's block may use: never beyond
// what the grids hold, and nothing at all for a count of 0 or below.
int shownCount(std::int32_t count);

// Every cell of the three grids, row 0 and column 0 included: +0.0, 0 and 1.
void resetTableau(Tableau& tableau);

// Row labels " e1" ... " e9", "e10" ... "e30"; column labels " A1" ... "A30".
void buildLabels(Tableau& tableau);

// Whether cell (row, column) counts as zero in the given arithmetic: the
// decimal cell equals 0.0 (either sign), or the numerator is 0. A row or
// column outside 0..kMaxDim names no cell and counts as zero.
bool isZeroPivot(const Tableau& tableau, ArithmeticMode mode, std::int32_t row, std::int32_t column);

}  // namespace kvadrix5
