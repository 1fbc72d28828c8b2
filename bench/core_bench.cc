// Costs of the tableau core: one pivot step on a full 30 x 30 tableau in
// either arithmetic, and the copy of the grids that a repeated step starts
// from.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/session.h"
#include "core/pivot.h"
#include "core/tableau.h"

namespace kvadrix5 {
namespace {

using bench::DecimalSession;
using bench::decimalSession;
using bench::fullTableau;
using bench::Lcg;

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
