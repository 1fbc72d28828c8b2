// Fixed-point cells against the C library's formatting of the same widths,
// on values of a few digits such as a tableau holds: entered decimals and
// the quotients a pivot step makes of them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "output/number_text.h"

namespace {

// The table is built on the first call and kept, so the benchmarks format the same 4096 values and
// the random draws stay outside the timed loops. The fixed seed repeats them from run to run with
// one standard library; another library's distributions may map the same engine output to other
// values.
const std::vector<double>& cellValues() {
  static const std::vector<double> values = [] {
    std::mt19937 random(852);
    std::uniform_int_distribution<int> digits(-99999, 99999);
    std::uniform_int_distribution<int> divisor(1, 99);
    std::vector<double> v(4096);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double n = digits(random);
      // Even places hold two-decimal values, 12345 becoming 123.45; odd places hold quotients such
      // as 10000 / 7 = 1428.571..., which need rounding at either width. The divisor starts at 1,
      // so no infinity arises.
      v[i] = i % 2 == 0 ? n / 100 : n / divisor(random);
    }
    return v;
  }();
  return values;
}

void formatFixedCells(benchmark::State& state, int width, int decimals) {
  const std::vector<double>& values = cellValues();
  char out[kvadrix5::kMaxNumberText];
  for (auto _ : state) {
    for (double value : values) {
      benchmark::DoNotOptimize(kvadrix5::formatFixed(out, value, width, decimals));
      // Makes the characters stored in out count as used; otherwise the optimizer could drop
      // stores that nothing reads.
      benchmark::ClobberMemory();
    }
  }
  // Counts cells, 4096 to an iteration, so the reported rate is per formatted number.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void snprintfCells(benchmark::State& state, const char* format) {
  const std::vector<double>& values = cellValues();
  char out[kvadrix5::kMaxNumberText];
  for (auto _ : state) {
    for (double value : values) {
      benchmark::DoNotOptimize(std::snprintf(out, sizeof out, format, value));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_FormatFixed_6_2(benchmark::State& state) { formatFixedCells(state, 6, 2); }
void BM_Snprintf_6_2(benchmark::State& state) { snprintfCells(state, "%6.2f"); }
void BM_FormatFixed_10_4(benchmark::State& state) { formatFixedCells(state, 10, 4); }
void BM_Snprintf_10_4(benchmark::State& state) { snprintfCells(state, "%10.4f"); }

BENCHMARK(BM_FormatFixed_6_2);
BENCHMARK(BM_Snprintf_6_2);
BENCHMARK(BM_FormatFixed_10_4);
BENCHMARK(BM_Snprintf_10_4);

}  // namespace
