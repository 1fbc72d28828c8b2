#include "core/tableau.h"

#include <algorithm>

namespace kvadrix5 {

int shownCount(std::int32_t count) { return std::clamp<std::int32_t>(count, 0, kMaxDim); }

void resetTableau(Tableau& tableau) {
  for (int i = 0; i <= kMaxDim; ++i) {
    for (int j = 0; j <= kMaxDim; ++j) {
      tableau.decimalCells[i][j] = 0.0;
      tableau.numerators[i][j] = 0;
      tableau.denominators[i][j] = 1;
    }
  }
}

void buildLabels(Tableau& tableau) {
  for (int i = 1; i <= kMaxDim; ++i) {
    // Single-digit indices are padded with a leading blank to 3 characters.
    const std::string digits = std::to_string(i);
    const std::string padding = i < 10 ? " " : "";
    tableau.rowLabels[i] = padding + "e" + digits;
    tableau.columnLabels[i] = padding + "A" + digits;
  }
}

bool isZeroPivot(const Tableau& tableau, ArithmeticMode mode, std::int32_t row, std::int32_t column) {
  // An index outside the store names no cell; it is refused like a zero cell.
  if (row < 0 || row > kMaxDim || column < 0 || column > kMaxDim) return true;
  if (mode == ArithmeticMode::Decimal) return tableau.decimalCells[row][column] == 0.0;
  return tableau.numerators[row][column] == 0;
}

}  // namespace kvadrix5
