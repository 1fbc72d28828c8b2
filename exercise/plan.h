// An exercise as the generator plans it: the entered tableau and every
// tableau of its planned steps, held exactly, checked against the bounds
// the teacher asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/tableau.h"

namespace kvadrix5 {

// A reduced fraction, the denominator positive; the generator keeps
// numerators and denominators within 10^6, so that a step's products fit
// in 128 bits before they are reduced.
struct ExactValue {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  friend bool operator==(const ExactValue&, const ExactValue&) = default;
};

struct ExactTableau {
  int rowCount = 0;
  int columnCount = 0;
  std::vector<std::string> rowLabels;     // "e1", … as the program names them
  std::vector<std::string> columnLabels;  // "A1", …
  std::vector<ExactValue> cells;          // row by row

  // Rows and columns count from 1.
  ExactValue& at(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * columnCount + (column - 1))];
  }
  const ExactValue& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columnCount + (column - 1))];
  }
  friend bool operator==(const ExactTableau&, const ExactTableau&) = default;
};

struct PlannedPivot {
  int row = 0;  // from 1
  int column = 0;
  friend bool operator==(const PlannedPivot&, const PlannedPivot&) = default;
};

enum class ExerciseKind { Exchange, Inverse, System, Lp };
enum class PlanKind { Diagonal, Any, Listed };

// The largest magnitude of an entry, a numerator or a denominator.
constexpr std::int64_t kMaxMagnitude = 1000000;

struct ExerciseRequest {
  ExerciseKind kind = ExerciseKind::Exchange;
  int rows = 3;
  int columns = 3;
  int steps = 3;
  PlanKind plan = PlanKind::Diagonal;
  std::vector<PlannedPivot> listed;   // PlanKind::Listed
  std::int64_t entryLow = -9;         // the entered tableau's values
  std::int64_t entryHigh = 9;
  std::int64_t maxNumerator = 99;     // every tableau after a step
  std::int64_t maxDenominator = 1;    // 1: integers
  int tries = 20000;
};

struct Exercise {
  std::uint64_t seed = 0;
  ExactTableau entered;
  std::vector<PlannedPivot> pivots;   // one per step
  std::vector<ExactTableau> after;    // the tableau after each step
};

// A tableau of the given counts with the program's labels and zero cells.
ExactTableau emptyTableau(int rows, int columns);

// The pivot step as the program takes it: the pivot row divided by the
// pivot, the pivot column eliminated from every other row, the pivot row
// taking the pivot column's label. False, with `after` unspecified, when
// the pivot is zero or a value leaves the bounds (|numerator| above
// maxNumerator or a denominator above maxDenominator).
bool pivotWithin(const ExactTableau& before, PlannedPivot pivot, std::int64_t maxNumerator,
                 std::int64_t maxDenominator, ExactTableau& after);

// The entering column and leaving row of a simplex step on an lp tableau
// (the last row the objective row, the last column the right-hand side):
// the column of the most negative objective entry, then the row of the
// least ratio right-hand side / entry over the positive entries, the first
// on ties (Dantzig's rule with the lowest index). False when no entry of
// the objective row is negative (optimal) or no entry of the column is
// positive (unbounded).
bool simplexPivot(const ExactTableau& tableau, PlannedPivot& pivot);

// Where a request is wrong in itself (a count beyond 30, a plan cell
// outside the tableau or in a column it may not use, a range the other way
// round): the message; empty when it can be tried.
std::string requestProblem(const ExerciseRequest& request);

// Exercise from the seed: tableaux drawn until one meets every bound,
// each tried tableau checked exactly step by step, different from those of
// `earlier`. After request.tries draws without one, raises UnusableInput
// saying why the tries failed.
Exercise generateExercise(const ExerciseRequest& request, std::uint64_t seed,
                          const std::vector<Exercise>& earlier);

}  // namespace kvadrix5
