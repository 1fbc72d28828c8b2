// A run as data: its arithmetic, the entered tableau and every step with
// its pivot and the tableau after it. The dialog hands each shown tableau to
// a RunObserver; the run record file, the transcript reader and the
// exporters all speak this one model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "core/tableau.h"

namespace kvadrix5 {

// An integer of any size: a run record's fractions are not bounded.
using RecordedInteger = boost::multiprecision::cpp_int;

// One cell exactly as the run holds it: in a Decimal run its stored double,
// in a Rational run its reduced fraction (denominator positive).
struct RecordedCell {
  double decimal = 0.0;
  RecordedInteger numerator = 0;
  RecordedInteger denominator = 1;
  // A transcript's own text of a Decimal cell (" 1.3E+0036", "-2.5000"),
  // where the run was read back from one; empty for a recorded double.
  std::string shown;

  // The same value, however a transcript showed it.
  friend bool operator==(const RecordedCell& a, const RecordedCell& b) {
    return a.decimal == b.decimal && a.numerator == b.numerator && a.denominator == b.denominator;
  }
};

// Labels without the blank the display pads them with: "e1", "A12".
struct RecordedTableau {
  int rowCount = 0;
  int columnCount = 0;
  std::vector<std::string> rowLabels;     // rowCount of them
  std::vector<std::string> columnLabels;  // columnCount of them
  std::vector<RecordedCell> cells;        // row by row, rowCount * columnCount

  // Rows and columns count from 1, as the dialog names them.
  const RecordedCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columnCount + (column - 1))];
  }

  friend bool operator==(const RecordedTableau&, const RecordedTableau&) = default;
};

// The pivot of a step, with the labels its row and column had before it.
struct RecordedPivot {
  int row = 0;
  int column = 0;
  std::string rowLabel;
  std::string columnLabel;

  friend bool operator==(const RecordedPivot&, const RecordedPivot&) = default;
};

struct RecordedStep {
  RecordedPivot pivot;
  RecordedTableau after;

  friend bool operator==(const RecordedStep&, const RecordedStep&) = default;
};

struct RunRecord {
  ArithmeticMode arithmetic = ArithmeticMode::Decimal;
  // How many decimals a Decimal cell is known to: -1 for the stored double
  // itself (a run record), 4 for a value read back from a transcript.
  int decimalsKnown = -1;
  RecordedTableau entered;
  std::vector<RecordedStep> steps;

  friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

// Told of every tableau the dialog shows, in the order of the run. The
// dialog calls it only when one is attached, so a run without one pays a
// null test per tableau.
struct RunObserver {
  virtual ~RunObserver() = default;
  virtual void enteredTableau(ArithmeticMode arithmetic, const Tableau& tableau) = 0;
  virtual void stepTaken(const RecordedPivot& pivot, const Tableau& after) = 0;
};

// A fraction as the record holds it: reduced, with the sign on the
// numerator; zero is 0/1. The denominator is not 0 (the dialog refuses a
// typed 0, and a step's exact result has none).
RecordedCell recordedFraction(RecordedInteger numerator, RecordedInteger denominator);
// The same for a cell's integers as a tableau holds them.
RecordedCell recordedCellFraction(const Integer& numerator, const Integer& denominator);

// A label without the blank the display pads it with.
std::string recordedLabel(const std::string& label);

// The block of the tableau (its shown rows and columns) with its labels and
// the cells of the given arithmetic.
RecordedTableau recordedTableau(const Tableau& tableau, ArithmeticMode arithmetic);

// The pivot (row, column) with the labels they have in the tableau before
// the step.
RecordedPivot recordedPivot(const Tableau& before, int row, int column);

// An observer that keeps the whole run in memory.
struct RunRecorder final : RunObserver {
  RunRecord record;
  int tableaux = 0;  // told of so far: 0, 1 (the entered one), 1 + steps

  void enteredTableau(ArithmeticMode arithmetic, const Tableau& tableau) override;
  void stepTaken(const RecordedPivot& pivot, const Tableau& after) override;
};

}  // namespace kvadrix5
