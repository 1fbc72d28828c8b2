// Helpers for the output tests: what a piece of output writes to a memory
// sink, and the worked example's tableau before and after its first step.
#pragma once

#include <string>

#include "core/tableau.h"
#include "io/text_sink.h"
#include "tests/memory_streams.h"

namespace kvadrix5::testing {

// Everything that write(sink) puts into a small memory sink, so that the
// buffer is passed on many times along the way.
template <typename Write>
std::string written(Write write) {
  std::string out;
  testing::MemoryStreams streams("", out);
  TextSink sink = streams.outputSink(64);
  write(sink);
  flushSink(sink);
  return out;
}

// The 2 x 3 tableau of the worked example as entered: decimal rows
// (2, 1, -3.5) and (1, 0.125, 10), rational rows 2/1 1/1 -7/2 and 1/1 1/8 10/1.
// Fills the 2 x 3 block of both grids.
inline void setCells(Tableau& t, const double (&decimals)[2][3], const int (&numerators)[2][3],
                     const int (&denominators)[2][3]) {
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      t.decimalCells[i + 1][j + 1] = decimals[i][j];
      t.numerators[i + 1][j + 1] = numerators[i][j];
      t.denominators[i + 1][j + 1] = denominators[i][j];
    }
  }
}

inline Tableau enteredExample() {
  Tableau t;
  resetTableau(t);
  buildLabels(t);
  t.rowCount = 2;
  t.columnCount = 3;
  const double decimals[2][3] = {{2, 1, -3.5}, {1, 0.125, 10}};
  const int numerators[2][3] = {{2, 1, -7}, {1, 1, 10}};
  const int denominators[2][3] = {{1, 1, 2}, {1, 8, 1}};
  setCells(t, decimals, numerators, denominators);
  return t;
}

// The same tableau after the pivot (1, 1): row 1 labelled " A1", rows
// (1, 0.5, -1.75) and (0, -0.375, 11.75), as fractions 1/1 1/2 -7/4 and
// 0/1 -3/8 47/4.
inline Tableau firstStepExample() {
  Tableau t = enteredExample();
  t.rowLabels[1] = t.columnLabels[1];
  t.stepCount = 1;
  const double decimals[2][3] = {{1, 0.5, -1.75}, {0, -0.375, 11.75}};
  const int numerators[2][3] = {{1, 1, -7}, {0, -3, 47}};
  const int denominators[2][3] = {{1, 2, 4}, {1, 8, 4}};
  setCells(t, decimals, numerators, denominators);
  return t;
}

}  // namespace kvadrix5::testing
