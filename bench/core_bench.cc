// Costs of the tableau core: one pivot step on a full 30 x 30 tableau in
// either arithmetic, and the copy of the grids that each measured step
// starts from.
#include <benchmark/benchmark.h>

#include <cstdint>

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

Tableau decimalTableau() {
  Tableau tableau = fullTableau();
  Lcg random;
  for (int i = 1; i <= kMaxDim; ++i) {
    for (int j = 1; j <= kMaxDim; ++j) {
      tableau.decimalCells[i][j] = (static_cast<double>(random.next()) - 1073741824.0) / 1048576.0;
    }
  }
  return tableau;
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

void BM_PivotDecimal(benchmark::State& state) { pivotLoop(state, decimalTableau(), ArithmeticMode::Decimal); }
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
