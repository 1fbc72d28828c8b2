// Costs of the tableau core: one pivot step on a full 30 x 30 tableau in
// either arithmetic, and the copy of the grids that a repeated step starts
// from.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/pivot.h"
#include "core/tableau.h"

namespace kvadrix5 {
namespace {

// A small deterministic generator, so every run measures the same tableau.
struct Lcg {
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  std::uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
};

Tableau fullTableau() {
  Tableau tableau;
  resetTableau(tableau);
  buildLabels(tableau);
  tableau.rowCount = kMaxDim;
  tableau.columnCount = kMaxDim;
  return tableau;
}

// The steps of a batch session as bench/make_sessions.py makes them: a
// tableau of values with two decimals and at most three digits, then
// pivots in the first 15 rows, each in a column outside the basis, where
// the column's largest magnitude among those rows is at least 0.25, on a
// row whose magnitude there is at least half of it (and at least 0.25).
// The steps are carried out by pivotStep itself, so each pivot is chosen
// on the cells the program holds.
struct DecimalSession {
  Tableau start;
  std::vector<std::pair<int, int>> pivots;
};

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
        if (basis[i] == column) largest = -1;  // in the basis: never taken
        if (largest >= 0) largest = std::fmax(largest, std::fabs(work.decimalCells[i][column]));
      }
    } while (largest < 0.25);
    const double floor = std::fmax(0.5 * largest, 0.25);
    std::vector<int> rows;
    for (int i = 1; i <= kPivotRows; ++i) {
      if (std::fabs(work.decimalCells[i][column]) >= floor) rows.push_back(i);
    }
    const int row = rows[random.next() % rows.size()];
    basis[row] = column;
    session.pivots.emplace_back(row, column);
    pivotStep(work, ArithmeticMode::Decimal, row, column);
  }
  return session;
}

// Every entry is an unreduced fraction v*k / (w*k) with small v, w and a
// common factor k chosen so that both values lie just below 2^31. Each
// elimination then multiplies four values near 2^31 (products near 2^124),
// while every result, reduced, is small and the step completes.
Tableau rationalTableau() {
  Tableau tableau = fullTableau();
  Lcg random;
  for (int i = 1; i <= kMaxDim; ++i) {
    for (int j = 1; j <= kMaxDim; ++j) {
      const std::int64_t v = 1 + random.next() % 9;
      const std::int64_t w = 1 + random.next() % 9;
      const std::int64_t larger = v > w ? v : w;
      const std::int64_t k = 2147483647 / larger - random.next() % 1000;
      const bool negative = random.next() % 2 == 1;
      tableau.numerators[i][j] = static_cast<std::int32_t>(negative ? -v * k : v * k);
      tableau.denominators[i][j] = static_cast<std::int32_t>(w * k);
    }
  }
  return tableau;
}

// One step repeated on the same cells, each starting from a copy of them.
void pivotLoop(benchmark::State& state, const Tableau& start, ArithmeticMode mode) {
  Tableau work = start;
  for (auto _ : state) {
    // Every step starts from the same cells; the copy is measured on its own below.
    work.numerators = start.numerators;
    work.denominators = start.denominators;
    work.decimalCells = start.decimalCells;
    pivotStep(work, mode, 15, 15);
    benchmark::DoNotOptimize(work);
  }
}

// A session's 1,000 steps one after the other, each on the cells the one
// before left, as a batch run makes them: no step repeats another, so the
// branch predictor cannot learn the cells. After the last step the session
// starts again from its first tableau (one copy in a thousand steps).
void BM_PivotDecimal(benchmark::State& state) {
  static const DecimalSession session = decimalSession(1000);
  Tableau work = session.start;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == session.pivots.size()) {
      work.decimalCells = session.start.decimalCells;
      work.rowLabels = session.start.rowLabels;
      next = 0;
    }
    const auto [row, column] = session.pivots[next++];
    pivotStep(work, ArithmeticMode::Decimal, row, column);
    benchmark::DoNotOptimize(work);
  }
}
BENCHMARK(BM_PivotDecimal)->Unit(benchmark::kMicrosecond);

void BM_PivotRational(benchmark::State& state) { pivotLoop(state, rationalTableau(), ArithmeticMode::Rational); }
BENCHMARK(BM_PivotRational)->Unit(benchmark::kMicrosecond);

void BM_CopyGrids(benchmark::State& state) {
  const Tableau start = rationalTableau();
  Tableau work = start;
  for (auto _ : state) {
    work.numerators = start.numerators;
    work.denominators = start.denominators;
    work.decimalCells = start.decimalCells;
    benchmark::DoNotOptimize(work);
  }
}
BENCHMARK(BM_CopyGrids)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvadrix5
