/*
 * Compares a student's tableau with the run's tableau after one step and puts every difference
 * into a text report. checkStep picks the step's tableau and hands it to checkTableau, which takes
 * the verdict from compared and, when the two disagree, adds a closing hint from slipSeen.
 * compared first refuses input it cannot use, then lets pairedRows line up the rows and cellsAgree
 * judge each cell. slipSeen runs compared again under other options, so compared must not call
 * slipSeen itself. Refusals leave as UnusableInput exceptions, not as an outcome.
 */
#include "check/check.h"

#include <cctype>
#include <map>

#include "output/number_text.h"
#include "run/exact_number.h"
#include "run/quoted.h"
#include "run/unusable.h"
#include "run/value_text.h"

namespace kvadrix5 {

namespace {

std::string counts(int rows, int columns) {
  return std::to_string(rows) + " \u00D7 " + std::to_string(columns);
}

bool hungarian(const CheckOptions& options) { return options.language == Language::Hungarian; }

// Shared by compared and refuseDecimalsTheRunLacks, so both word the refusal alike.
[[noreturn]] void raiseDecimalsLacking(int known, int decimals) {
  raiseUnusable("a transcript holds " + std::to_string(known) + " decimals, not " + std::to_string(decimals));
}

// A transcript's text of a cell without the blank a positive value's sign
// leaves.
std::string_view shownText(const RecordedCell& cell) {
  // The view points into cell.shown, so the result is good only while the cell lives.
  std::string_view text = cell.shown;
  while (text.starts_with(' ')) text.remove_prefix(1);
  return text;
}

// The run's value exactly as far as it is known: a value read back from a
// transcript is the decimal text written there, a recorded one its double.
ExactNumber runValue(const StepOfRun& run, const RecordedCell& cell) {
  // A negative decimalsKnown, the default, marks values held as doubles, not read from a
  // transcript's text.
  if (run.decimalsKnown < 0) return exactOf(cell.decimal);
  ExactNumber exact;
  // Without a kept text, one is rebuilt from the double at the known decimals, so the comparison
  // does not use digits the transcript never held.
  const std::string text = cell.shown.empty() ? fixedText(cell.decimal, 0, run.decimalsKnown) : cell.shown;
  exactOf(text.substr(text.find_first_not_of(' ')), exact);
  return exact;
}

// Lets a typed +1.5 match the run's 1.5, where a blank stands in place of the plus.
std::string_view withoutPlus(std::string_view text) { return text.starts_with('+') ? text.substr(1) : text; }

bool cellsAgree(const StepOfRun& run, const RecordedCell& theirs, const StudentCell& mine, int decimals,
                const ExactNumber& tolerance) {
  if (run.arithmetic == ArithmeticMode::Rational) {
    // Cross-multiplying tests equality without reducing either fraction: 2/4 against 1/2 gives 2 *
    // 2 == 1 * 4. Decimals and tolerance play no part in a rational run.
    return mine.numerator * theirs.denominator == theirs.numerator * mine.denominator;
  }
  // The run's own text for the cell agrees, whatever it stands for: the
  // zero-filled digits of a large value, the scientific form.
  const std::string_view yoursText = withoutPlus(mine.text);
  if (yoursText == shownText(theirs) || yoursText == plainText(valueText(run.arithmetic, theirs, decimals))) {
    return true;
  }
  ExactNumber yours;
  exactOf(mine.text, yours);
  // At 4 decimals the tolerance is 0.00005. Against a recorded 1.33333..., 1.3333 is off by about
  // 0.00003 and agrees, while 1.333 is off by about 0.0003 and differs.
  return withinTolerance(yours, runValue(run, theirs), tolerance);
}

// Labels agree without regard to case: a1 is A1.
bool sameLabel(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    // The casts are needed because toupper is undefined for negative char values, which the bytes
    // of a non-ASCII label can be.
    if (std::toupper(static_cast<unsigned char>(a[k])) != std::toupper(static_cast<unsigned char>(b[k]))) {
      return false;
    }
  }
  return true;
}

// Makes the keys by which pairedRows matches labels. It must fold case just as sameLabel does, or
// a row matched here would then be reported by compared as wrongly labelled.
std::string upper(std::string label) {
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

// The rows of yours for the run's rows 1..m in turn (none where yours has
// no row of that label).
std::vector<const StudentRow*> pairedRows(const RecordedTableau& tableau, const StudentTableau& mine,
                                          const CheckOptions& options, std::string& report, int& differences) {
  // The pointers lead into mine.rows, so mine must outlive the result and stay unchanged.
  std::vector<const StudentRow*> paired;
  if (!options.anyRowOrder) {
    // Rows pair by position here; compared checks their labels afterwards.
    for (const StudentRow& row : mine.rows) paired.push_back(&row);
    return paired;
  }
  std::map<std::string, const StudentRow*> byLabel;
  for (const StudentRow& row : mine.rows) {
    if (row.label.empty()) {
      raiseUnusable("line " + std::to_string(row.line) +
                    ": a row without its label; --any-row-order matches rows by label");
    }
    // The key is in upper case, so a1 and A1 count as the same label and the second is refused:
    // either row could be the one meant.
    if (!byLabel.emplace(upper(row.label), &row).second) {
      raiseUnusable("line " + std::to_string(row.line) + ": a second row labelled " + quotedInput(row.label));
    }
  }
  for (int i = 1; i <= tableau.rowCount; ++i) {
    const std::string& label = tableau.rowLabels[static_cast<std::size_t>(i - 1)];
    const auto found = byLabel.find(upper(label));
    paired.push_back(found == byLabel.end() ? nullptr : found->second);
    if (found == byLabel.end()) {
      report += hungarian(options) ? std::to_string(i) + ". sor (" + label + "): egyik sorod címkéje sem " + label + "\n"
                                   : "row " + std::to_string(i) + " (" + label + "): none of your rows is labelled " +
                                         label + "\n";
      ++differences;
    } else {
      // A matched row leaves the map, so what remains after the loop is exactly the rows of yours
      // that the run lacks.
      byLabel.erase(found);
    }
  }
  // With equal row counts, one wrong label is counted from both sides. If the run has A1 and e2
  // and yours has A1 and e3, the loop above reports e2 as missing and this one reports e3 as
  // unknown, which makes two differences.
  for (const auto& [label, row] : byLabel) {
    const std::string theirs = quotedInput(row->label);
    report += hungarian(options) ? "a(z) " + theirs + " sorod (a(z) " + std::to_string(row->line) +
                                       ". sorban): a futásnak nincs " + theirs + " címkéjű sora\n"
                                 : "your row " + theirs + " (line " + std::to_string(row->line) +
                                       "): the run has no row labelled " + theirs + "\n";
    ++differences;
  }
  return paired;
}

CheckOutcome compared(const StepOfRun& run, const StudentTableau& mine, const CheckOptions& options);

// Whether the tableau agrees under other options; a refusal there is no
// agreement.
bool agreesWith(const StepOfRun& run, const StudentTableau& mine, const CheckOptions& options) {
  try {
    return compared(run, mine, options).agrees;
  } catch (const UnusableInput&) {
    // A trial with anyRowOrder can meet a row without a label. Without this catch, the search for
    // a hint would turn a finished report into a refusal.
    return false;
  }
}

// Whether every value of yours is written with two decimals at most, as
// the screen shows them.
bool atMostTwoDecimals(const StudentTableau& mine) {
  for (const StudentRow& row : mine.rows) {
    for (const StudentCell& cell : row.cells) {
      const std::size_t point = cell.text.find('.');
      // In scientific form the digits after the point do not tell the decimals: 1.5e-3 has one
      // there but stands for 0.0015.
      if (cell.text.find_first_of("eE") != std::string::npos) return false;
      // For 1.50 this is 4 - 1 - 1 = 2 and passes; for 1.3333 it is 6 - 1 - 1 = 4 and fails.
      if (point != std::string::npos && cell.text.size() - point - 1 > 2) return false;
    }
  }
  return true;
}

// The two usual slips, rows in another order and values rounded to two
// decimals (or copied from the screen): the last line names the option
// under which the tableau agrees.
std::string slipSeen(const StepOfRun& run, const StudentTableau& mine, const CheckOptions& options,
                     const std::string& all) {
  CheckOptions anyOrder = options;
  anyOrder.anyRowOrder = true;
  // The trials go from one changed option to two, so the hint names no more options than are
  // needed. A trial with anyRowOrder is skipped when the caller has already set it, since it would
  // repeat the comparison that failed.
  if (!options.anyRowOrder && agreesWith(run, mine, anyOrder)) {
    return hungarian(options) ? "--any-row-order mellett mind a(z) " + all + " cella egyezik\n"
                              : "with --any-row-order all " + all + " cells agree\n";
  }
  // Two decimals are looser only when more were asked for. Values written with more than two are
  // not taken for rounded ones, even if they would agree at two.
  if (run.arithmetic != ArithmeticMode::Decimal || options.decimals <= 2 || !atMostTwoDecimals(mine)) return "";
  CheckOptions two = options;
  two.decimals = 2;
  if (agreesWith(run, mine, two)) {
    return hungarian(options) ? "2 tizedesre kerekítve minden cella egyezik (--decimals 2)\n"
                              : "rounded to 2 decimals all cells agree (--decimals 2)\n";
  }
  two.anyRowOrder = true;
  if (!options.anyRowOrder && agreesWith(run, mine, two)) {
    return hungarian(options)
               ? "2 tizedesre kerekítve és --any-row-order mellett minden cella egyezik (--decimals 2 --any-row-order)\n"
               : "rounded to 2 decimals and with --any-row-order all cells agree (--decimals 2 --any-row-order)\n";
  }
  return "";
}

CheckOutcome compared(const StepOfRun& run, const StudentTableau& mine, const CheckOptions& options) {
  // Checked here as well as in refuseDecimalsTheRunLacks, because checkTableau can be called
  // without that check.
  if (run.arithmetic == ArithmeticMode::Decimal && run.decimalsKnown >= 0 && options.decimals > run.decimalsKnown) {
    raiseDecimalsLacking(run.decimalsKnown, options.decimals);
  }
  const int step = run.step;
  const RecordedTableau& tableau = run.tableau;
  const std::string theRuns = step == 0 ? "the entered tableau" : "the tableau after step " + std::to_string(step);
  // The counts must match before the loops below, which index your rows and cells by the run's
  // counts.
  if (mine.rowCount != tableau.rowCount || mine.columnCount != tableau.columnCount) {
    raiseUnusable("yours is " + counts(mine.rowCount, mine.columnCount) + "; " + theRuns + " is " +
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
      // A run row without a partner counts with all its cells but gets no line for each, as
      // pairedRows has already reported its label. The list and the count grow together, so
      // differing holds cellDifferences entries.
      cellDifferences += tableau.columnCount;
      for (int j = 1; j <= tableau.columnCount; ++j) outcome.differing.push_back({i, j});
      continue;
    }
    // A row without a label is accepted when rows pair by position. Rows paired by label pass this
    // test, as their labels already matched.
    if (!row->label.empty() && !sameLabel(row->label, rowLabel)) {
      const std::string yours = quotedInput(row->label);
      outcome.report += hungarian(options) ? std::to_string(i) + ". sor: a tiéd címkéje " + yours + ", a futásé " +
                                                 rowLabel + "\n"
                                           : "row " + std::to_string(i) + ": yours is labelled " + yours +
                                                 ", the run's " + rowLabel + "\n";
      ++labelDifferences;
    }
    for (int j = 1; j <= tableau.columnCount; ++j) {
      const RecordedCell& theirs = tableau.at(i, j);
      const StudentCell& yours = row->cells[static_cast<std::size_t>(j - 1)];
      if (cellsAgree(run, theirs, yours, options.decimals, tolerance)) continue;
      ++cellDifferences;
      outcome.differing.push_back({i, j});
      outcome.report += rowLabel + "/" + tableau.columnLabels[static_cast<std::size_t>(j - 1)] + " (" +
                        std::to_string(i) + ", " + std::to_string(j) + (hungarian(options) ? "): a tiéd " : "): yours ") +
                        quotedInput(yours.text) + (hungarian(options) ? ", a futásé " : ", the run's ") +
                        plainText(valueText(run.arithmetic, theirs, options.decimals)) + "\n";
    }
  }
  const std::string all = counts(tableau.rowCount, tableau.columnCount);
  // Labels count too: with every value right and one label wrong, the tableaux disagree and the
  // summary reads "0 of the 2 × 3 cells differ, and 1 row label differs".
  outcome.agrees = cellDifferences == 0 && labelDifferences == 0;
  if (outcome.agrees) {
    outcome.report += hungarian(options) ? "mind a(z) " + all + " cella egyezik\n" : "all " + all + " cells agree\n";
    return outcome;
  }
  if (hungarian(options)) {
    outcome.report += "a(z) " + all + " cellából " + std::to_string(cellDifferences) + " eltér";
    if (labelDifferences > 0) outcome.report += ", és " + std::to_string(labelDifferences) + " sorcímke eltér";
  } else {
    outcome.report += std::to_string(cellDifferences) + " of the " + all +
                      (cellDifferences == 1 ? " cells differs" : " cells differ");
    if (labelDifferences > 0) {
      outcome.report += ", and " + std::to_string(labelDifferences) +
                        (labelDifferences > 1 ? " row labels differ" : " row label differs");
    }
  }
  outcome.report += "\n";
  return outcome;
}

}  // namespace

CheckOutcome checkStep(const RunRecord& run, int step, const StudentTableau& mine, const CheckOptions& options) {
  const int lastStep = static_cast<int>(run.steps.size());
  // This must come before the indexing below. In a run of 3 steps, 0 to 3 pass and 4 is refused.
  if (step < 0 || step > lastStep) refuseMissingStep(step, lastStep);
  // steps holds no entry for the entered tableau, so step n is found at index n - 1.
  const RecordedTableau& tableau = step == 0 ? run.entered : run.steps[static_cast<std::size_t>(step - 1)].after;
  return checkTableau({run.arithmetic, run.decimalsKnown, step, tableau}, mine, options);
}

CheckOutcome checkTableau(const StepOfRun& run, const StudentTableau& mine, const CheckOptions& options) {
  CheckOutcome outcome = compared(run, mine, options);
  // The hint is added after compared has returned, so the trial comparisons inside slipSeen do not
  // look for hints of their own.
  if (!outcome.agrees) outcome.report += slipSeen(run, mine, options, counts(run.tableau.rowCount, run.tableau.columnCount));
  return outcome;
}

void refuseMissingStep(int step, int lastStep) {
  raiseUnusable("there is no step " + std::to_string(step) + ": the run has steps 0 to " + std::to_string(lastStep));
}

void refuseDecimalsTheRunLacks(const RunRecord& run, int decimals) {
  // Needs no student tableau, so it can be called before one is read. Rational runs and runs with
  // a negative decimalsKnown pass at any number of decimals.
  if (run.arithmetic == ArithmeticMode::Decimal && run.decimalsKnown >= 0 && decimals > run.decimalsKnown) {
    raiseDecimalsLacking(run.decimalsKnown, decimals);
  }
}

}  // namespace kvadrix5
