// kvadrix5-check's work: a student's tableau against the run's tableau
// after the same step, cell by cell.
#pragma once

#include <string>
#include <vector>

#include "record/run_record.h"
#include "run/language.h"
#include "run/student_tableau.h"

namespace kvadrix5 {

struct CheckOptions {
  int decimals = 4;          // a decimal cell agrees within half a unit of this place
  bool anyRowOrder = false;  // rows matched by their labels, in any order
  Language language = Language::English;  // of the report; refusals stay English
};

struct CheckedCell {
  int row = 0;     // counted from 1
  int column = 0;
};

struct CheckOutcome {
  std::string report;  // UTF-8 lines, each ended by LF
  bool agrees = false;
  // Every cell the report counts as differing, row by row (a row of the
  // run that yours lacks counts with all its cells).
  std::vector<CheckedCell> differing;
};

// Names every cell that differs ("e2/A3 (2, 3): yours 1.5, the run's
// 1.3333", by the run's labels and position) and every row label that
// differs, then sums up; or says "all m × n cells agree". Decimal cells
// agree within half a unit of the last decimal shown, rational cells when
// they are equal as fractions. A step the run does not have, other counts
// than the run's, more decimals than a transcript holds, and for
// anyRowOrder a row without a label or two rows with one label raise
// UnusableInput.
CheckOutcome checkStep(const RunRecord& run, int step, const StudentTableau& mine, const CheckOptions& options);

// The tableau of one step of a run, as a stream hands it on: the run's
// arithmetic and the decimals its values are known to (RunRecord's).
struct StepOfRun {
  ArithmeticMode arithmetic = ArithmeticMode::Decimal;
  int decimalsKnown = -1;
  int step = 0;
  const RecordedTableau& tableau;
};

// checkStep of a step the run has.
CheckOutcome checkTableau(const StepOfRun& run, const StudentTableau& mine, const CheckOptions& options);

// Raises the refusal of a step beyond the run's last.
[[noreturn]] void refuseMissingStep(int step, int lastStep);

// Raises UnusableInput when a decimal run read from a transcript holds
// fewer decimals than asked for: comparing at more would round twice.
void refuseDecimalsTheRunLacks(const RunRecord& run, int decimals);

}  // namespace kvadrix5
