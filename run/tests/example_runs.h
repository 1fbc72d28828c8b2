// The runs the companions' tests share, as RunRecord values: the 2 x 3
// tableau of the program's worked example, pivoted on (1, 1), in decimal
// arithmetic, and in rational arithmetic pivoted on (1, 1) and then (2, 2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/run_record.h"

namespace kvadrix5::testing {

inline RecordedTableau decimalTableau(std::vector<std::string> rowLabels, std::vector<double> cells) {
  RecordedTableau tableau;
  tableau.rowCount = static_cast<int>(rowLabels.size());
  tableau.columnCount = static_cast<int>(cells.size() / rowLabels.size());
  tableau.rowLabels = std::move(rowLabels);
  for (int j = 1; j <= tableau.columnCount; ++j) tableau.columnLabels.push_back("A" + std::to_string(j));
  for (const double value : cells) tableau.cells.push_back({value, 0, 1});
  return tableau;
}

// Fractions as numerator, denominator pairs, row by row.
inline RecordedTableau rationalTableau(std::vector<std::string> rowLabels,
                                       std::vector<std::pair<std::int64_t, std::int64_t>> cells) {
  RecordedTableau tableau;
  tableau.rowCount = static_cast<int>(rowLabels.size());
  tableau.columnCount = static_cast<int>(cells.size() / rowLabels.size());
  tableau.rowLabels = std::move(rowLabels);
  for (int j = 1; j <= tableau.columnCount; ++j) tableau.columnLabels.push_back("A" + std::to_string(j));
  for (const auto& [numerator, denominator] : cells) tableau.cells.push_back({0.0, numerator, denominator});
  return tableau;
}

// 2 1 -3.5 / 1 0.125 10, pivot (1, 1): 1 0.5 -1.75 / 0 -0.375 11.75.
inline RunRecord decimalExample() {
  RunRecord run;
  run.arithmetic = ArithmeticMode::Decimal;
  run.entered = decimalTableau({"e1", "e2"}, {2, 1, -3.5, 1, 0.125, 10});
  run.steps.push_back({{1, 1, "e1", "A1"}, decimalTableau({"A1", "e2"}, {1, 0.5, -1.75, 0, -0.375, 11.75})});
  return run;
}

// 2 1 -7/2 / 1 1/8 10; pivot (1, 1): 1 1/2 -7/4 / 0 -3/8 47/4; pivot (2, 2)
// on -3/8: 1 0 167/12 / 0 1 -94/3 (47/4 divided by -3/8 is -94/3, and
// -7/4 - 1/2 * -94/3 = 167/12).
inline RunRecord rationalExample() {
  RunRecord run;
  run.arithmetic = ArithmeticMode::Rational;
  run.entered = rationalTableau({"e1", "e2"}, {{2, 1}, {1, 1}, {-7, 2}, {1, 1}, {1, 8}, {10, 1}});
  run.steps.push_back(
      {{1, 1, "e1", "A1"}, rationalTableau({"A1", "e2"}, {{1, 1}, {1, 2}, {-7, 4}, {0, 1}, {-3, 8}, {47, 4}})});
  run.steps.push_back(
      {{2, 2, "e2", "A2"}, rationalTableau({"A1", "A2"}, {{1, 1}, {0, 1}, {167, 12}, {0, 1}, {1, 1}, {-94, 3}})});
  return run;
}

}  // namespace kvadrix5::testing
