/*
 * Generates a repeatable decimal session by playing it through. Each pivot is chosen on the cells
 * that the earlier steps left in a working copy, then applied there before the next choice. The
 * session keeps the untouched first tableau and the list of pivots, so replaying the list in order
 * from that tableau meets the same cells.
 */
#include "bench/session.h"

#include <cmath>

#include "core/pivot.h"

namespace kvadrix5::bench {

Tableau fullTableau() {
  Tableau tableau;
  resetTableau(tableau);
  buildLabels(tableau);
  tableau.rowCount = kMaxDim;
  tableau.columnCount = kMaxDim;
  return tableau;
}

DecimalSession decimalSession(int steps) {
  constexpr int kPivotRows = 15;
  DecimalSession session{fullTableau(), {}};
  Lcg random;
  for (int i = 1; i <= kMaxDim; ++i) {
    for (int j = 1; j <= kMaxDim; ++j) {
      session.start.decimalCells[i][j] = static_cast<double>(static_cast<int>(random.next() % 1999) - 999) / 100;
    }
  }
  Tableau work = session.start;
  std::vector<int> basis(kPivotRows + 1, 0);  // the column each pivot row holds
  for (int k = 0; k < steps; ++k) {
    int column = 0;
    double largest = 0;
    do {
      column = 1 + static_cast<int>(random.next() % kMaxDim);
      largest = 0;
      for (int i = 1; i <= kPivotRows; ++i) {
        // The -1 sticks, since later rows skip the fmax, and it fails the 0.25 test, so another
        // column is drawn.
        if (basis[i] == column) largest = -1;  // in the basis: never taken
        if (largest >= 0) largest = std::fmax(largest, std::fabs(work.decimalCells[i][column]));
      }
    } while (largest < 0.25);
    const double floor = std::fmax(0.5 * largest, 0.25);
    std::vector<int> rows;
    for (int i = 1; i <= kPivotRows; ++i) {
      if (std::fabs(work.decimalCells[i][column]) >= floor) rows.push_back(i);
    }
    // The row holding the largest magnitude always reaches the floor, so rows is not empty and the
    // remainder is defined.
    const int row = rows[random.next() % rows.size()];
    basis[row] = column;
    session.pivots.emplace_back(row, column);
    pivotStep(work, ArithmeticMode::Decimal, row, column);
  }
  return session;
}

}  // namespace kvadrix5::bench
