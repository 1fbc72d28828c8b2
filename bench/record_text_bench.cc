// The run record's double texts: the program's writer (Dragonbox's shortest
// digits, laid out as Python's repr) against the standard library's
// shortest std::to_chars alone, without the layout, on the quotients a
// pivot step makes: the measurement the record's routine was chosen by.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <vector>

#include "record/record_line.h"

namespace {

// Quotients of a few digits, never integral, as most of a run's cells
// outside its unit columns are.
const std::vector<double>& quotients() {
  static const std::vector<double> values = [] {
    std::mt19937 random(852);
    std::uniform_int_distribution<int> digits(-99999, 99999);
    std::uniform_int_distribution<int> divisor(3, 97);
    std::vector<double> v(4096);
    for (double& value : v) value = digits(random) / (100.0 * divisor(random));
    return v;
  }();
  return values;
}

void BM_RecordDoubleText(benchmark::State& state) {
  char out[kvadrix5::kDoubleRoom];
  for (auto _ : state) {
    for (double value : quotients()) {
      benchmark::DoNotOptimize(kvadrix5::writeShortestDouble(out, value));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quotients().size()));
}
BENCHMARK(BM_RecordDoubleText);

void BM_ToCharsShortestDouble(benchmark::State& state) {
  char out[kvadrix5::kDoubleRoom];
  for (auto _ : state) {
    for (double value : quotients()) {
      benchmark::DoNotOptimize(std::to_chars(out, out + sizeof out, value).ptr);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quotients().size()));
}
BENCHMARK(BM_ToCharsShortestDouble);

}  // namespace
