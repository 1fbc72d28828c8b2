#include "check/check.h"

#include <map>

#include "output/number_text.h"
#include "run/exact_number.h"
#include "run/unusable.h"
#include "run/value_text.h"

namespace kvadrix5 {

namespace {

std::string counts(int rows, int columns) {
  return std::to_string(rows) + " \u00D7 " + std::to_string(columns);
}

// The run's value exactly as far as it is known: a value read back from a
// transcript is the decimal text written there, a recorded one its double.
ExactNumber runValue(const RunRecord& run, double value) {
  if (run.decimalsKnown < 0) return exactOf(value);
  ExactNumber exact;
  exactOf(fixedText(value, 0, run.decimalsKnown), exact);
  return exact;
}

bool cellsAgree(const RunRecord& run, const RecordedCell& theirs, const StudentCell& mine,
                const ExactNumber& tolerance) {
  if (run.arithmetic == ArithmeticMode::Rational) {
    return mine.numerator * theirs.denominator == theirs.numerator * mine.denominator;
  }
  ExactNumber yours;
  exactOf(mine.text, yours);
  return withinTolerance(yours, runValue(run, theirs.decimal), tolerance);
}

// The rows of yours for the run's rows 1..m in turn (none where yours has
// no row of that label).
std::vector<const StudentRow*> pairedRows(const RecordedTableau& tableau, const StudentTableau& mine,
                                          const CheckOptions& options, std::string& report, int& differences) {
  std::vector<const StudentRow*> paired;
  if (!options.anyRowOrder) {
    for (const StudentRow& row : mine.rows) paired.push_back(&row);
    return paired;
  }
  std::map<std::string, const StudentRow*> byLabel;
  for (const StudentRow& row : mine.rows) {
    if (row.label.empty()) {
      raiseUnusable("line " + std::to_string(row.line) +
                    ": a row without its label; --any-row-order matches rows by label");
    }
    if (!byLabel.emplace(row.label, &row).second) {
      raiseUnusable("line " + std::to_string(row.line) + ": a second row labelled " + row.label);
    }
  }
  for (int i = 1; i <= tableau.rowCount; ++i) {
    const std::string& label = tableau.rowLabels[static_cast<std::size_t>(i - 1)];
    const auto found = byLabel.find(label);
    paired.push_back(found == byLabel.end() ? nullptr : found->second);
    if (found == byLabel.end()) {
      report += "row " + std::to_string(i) + " (" + label + "): none of your rows is labelled " + label + "\n";
      ++differences;
    } else {
      byLabel.erase(found);
    }
  }
  for (const auto& [label, row] : byLabel) {
    report += "your row " + label + " (line " + std::to_string(row->line) + "): the run has no row labelled " +
              label + "\n";
    ++differences;
  }
  return paired;
}

}  // namespace

CheckOutcome checkStep(const RunRecord& run, int step, const StudentTableau& mine, const CheckOptions& options) {
  const int lastStep = static_cast<int>(run.steps.size());
  if (step < 0 || step > lastStep) {
    raiseUnusable("there is no step " + std::to_string(step) + ": the run has steps 0 to " + std::to_string(lastStep));
  }
  if (run.arithmetic == ArithmeticMode::Decimal && run.decimalsKnown >= 0 && options.decimals > run.decimalsKnown) {
    raiseUnusable("a transcript holds " + std::to_string(run.decimalsKnown) + " decimals, not " +
                  std::to_string(options.decimals));
  }
  const RecordedTableau& tableau = step == 0 ? run.entered : run.steps[static_cast<std::size_t>(step - 1)].after;
  const std::string theRuns = step == 0 ? "the entered tableau" : "the tableau after step " + std::to_string(step);
  if (mine.rowCount != tableau.rowCount || mine.columnCount != tableau.columnCount) {
    raiseUnusable("yours is " + counts(mine.rowCount, mine.columnCount) + ", " + theRuns + " " +
                  counts(tableau.rowCount, tableau.columnCount));
  }

  CheckOutcome outcome;
  int labelDifferences = 0;
  const std::vector<const StudentRow*> paired = pairedRows(tableau, mine, options, outcome.report, labelDifferences);
  const ExactNumber tolerance = halfUnit(options.decimals);
  int cellDifferences = 0;
  for (int i = 1; i <= tableau.rowCount; ++i) {
    const StudentRow* row = paired[static_cast<std::size_t>(i - 1)];
    const std::string& rowLabel = tableau.rowLabels[static_cast<std::size_t>(i - 1)];
    if (row == nullptr) {
      cellDifferences += tableau.columnCount;
      for (int j = 1; j <= tableau.columnCount; ++j) outcome.differing.push_back({i, j});
      continue;
    }
    if (!row->label.empty() && row->label != rowLabel) {
      outcome.report += "row " + std::to_string(i) + ": yours is labelled " + row->label + ", the run's " +
                        rowLabel + "\n";
      ++labelDifferences;
    }
    for (int j = 1; j <= tableau.columnCount; ++j) {
      const RecordedCell& theirs = tableau.at(i, j);
      const StudentCell& yours = row->cells[static_cast<std::size_t>(j - 1)];
      if (cellsAgree(run, theirs, yours, tolerance)) continue;
      ++cellDifferences;
      outcome.differing.push_back({i, j});
      outcome.report += rowLabel + "/" + tableau.columnLabels[static_cast<std::size_t>(j - 1)] + " (" +
                        std::to_string(i) + ", " + std::to_string(j) + "): yours " + yours.text + ", the run's " +
                        plainText(valueText(run.arithmetic, theirs, options.decimals)) + "\n";
    }
  }
  const std::string all = counts(tableau.rowCount, tableau.columnCount);
  outcome.agrees = cellDifferences == 0 && labelDifferences == 0;
  if (outcome.agrees) {
    outcome.report += "all " + all + " cells agree\n";
    return outcome;
  }
  outcome.report += std::to_string(cellDifferences) + " of the " + all +
                    (cellDifferences == 1 ? " cells differs" : " cells differ");
  if (labelDifferences > 0) {
    outcome.report += ", and " + std::to_string(labelDifferences) +
                      (labelDifferences > 1 ? " row labels differ" : " row label differs");
  }
  outcome.report += "\n";
  return outcome;
}

}  // namespace kvadrix5
