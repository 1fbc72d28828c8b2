// The batch session the benchmarks share: the steps bench/make_sessions.py
// makes, carried out by the program's own pivot step.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/tableau.h"

namespace kvadrix5::bench {

// A small deterministic generator, so every run measures the same tableau.
struct Lcg {
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  std::uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
};

// A 30 x 30 tableau with its labels and every cell +0.0, 0 and 1.
Tableau fullTableau();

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

DecimalSession decimalSession(int steps);

}  // namespace kvadrix5::bench
