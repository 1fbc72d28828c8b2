/*
 * Grades a submission by comparing tableaus through checkStep: the tableau to compare with becomes
 * step 0 of a small run of its own, and the cells named as differing are the wrong ones.
 * gradeSubmission hands the asked steps to gradeStep, which may first scale rows of the run's
 * tableau to the student's multiples, then may judge the wrong cells again against the run's pivot
 * applied to the student's previous tableau. Notes collect in one list per submission along the
 * way. gradebook and gradeSummary format finished grades, so they need the steps and options the
 * grading used. Points stay whole hundredths until pointsText writes them.
 */
#include "grade/grading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "core/failure.h"
#include "core/pivot.h"
#include "exercise/plan.h"
#include "export/selection.h"
#include "run/unusable.h"

namespace kvadrix5 {

namespace {

// The grader's fractions are the record's: integers of any size.
using Wide = RecordedInteger;

// Steps count from 1 but the vector from 0: step 3 is steps[2].after, and step 0 is the tableau
// before any pivot. The step must lie in 0 to steps.size(); nothing here checks it.
const RecordedTableau& tableauAt(const RunRecord& run, int step) {
  return step == 0 ? run.entered : run.steps[static_cast<std::size_t>(step - 1)].after;
}

// A run whose entered tableau is `reference`, so that checkStep compares
// a tableau with it as step 0.
RunRecord referenceRun(const RunRecord& run, const RecordedTableau& reference, int decimalsKnown) {
  RunRecord one;
  one.arithmetic = run.arithmetic;
  // A parameter and not always the run's own count, because gradeStep also compares with a tableau
  // computed here, for which it passes -1.
  one.decimalsKnown = decimalsKnown;
  one.entered = reference;
  return one;
}

Wide magnitude(const Wide& value) { return value < 0 ? Wide(-value) : value; }

Wide gcdOf(Wide a, Wide b) {
  a = magnitude(a);
  b = magnitude(b);
  // Euclid's algorithm: 12 and 18 go through (18, 12), (12, 6) and (6, 0) to 6. With one value
  // zero the result is the other's magnitude.
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// n/d reduced, the sign on n.
bool fractionOf(Wide n, Wide d, RecordedCell& cell) {
  // The comparisons in scaleRow multiply crosswise by denominators, which is valid only while
  // these are positive, so a negative one passes its sign up: 6/-3 becomes -6/3.
  if (d < 0) {
    n = -n;
    d = -d;
  }
  // A zero numerator gives g = d, so 0/5 becomes 0/1 and zero has a single form.
  const Wide g = gcdOf(n, d);
  if (g > 1) {
    n /= g;
    d /= g;
  }
  cell.numerator = n;
  cell.denominator = d;
  return true;
}

// A decimal run's value of yours, from its text as written.
double decimalOf(const StudentCell& cell) {
  double value = 0.0;
  std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), value);
  return value;
}

std::string shortestText(double value) {
  char buffer[32];
  // Without a precision to_chars writes the shortest text that reads back as the same double, 2
  // for 2.0, which fits in 32 characters. It writes no terminating zero, hence the end taken from
  // result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The student's row compared with reference row i (from 1): the same
// place, or with anyRowOrder the row of that label; none when it lacks one.
const StudentRow* pairedRow(const StudentTableau& mine, const RecordedTableau& reference, int i, bool anyRowOrder) {
  // By position the student's tableau must have at least i rows: gradeStep and followedThrough
  // compare the counts before they come here. The pointer returned points into `mine` and lives no
  // longer than it.
  if (!anyRowOrder) return &mine.rows[static_cast<std::size_t>(i - 1)];
  const std::string& label = reference.rowLabels[static_cast<std::size_t>(i - 1)];
  for (const StudentRow& row : mine.rows) {
    if (row.label == label) return &row;
  }
  return nullptr;
}

// Row i of the reference multiplied by the constant that turns its cell of
// largest magnitude into the student's; false, with the row as it was,
// where there is no such constant (a zero row, a zero cell of the
// student's there) or it is 1.
bool scaleRow(RecordedTableau& reference, ArithmeticMode arithmetic, int i, const StudentRow& row,
              std::string& constant) {
  const int n = reference.columnCount;
  int largest = 0;
  // Finds the column of the largest magnitude, the first one on a tie. Dividing there avoids a
  // zero divisor, and in decimals a rounding error in the student's cell disturbs the constant
  // least where the value is large.
  for (int j = 1; j <= n; ++j) {
    const RecordedCell& cell = reference.at(i, j);
    if (cell.numerator == 0 && cell.decimal == 0.0) continue;
    if (largest == 0) {
      largest = j;
      continue;
    }
    const RecordedCell& best = reference.at(i, largest);
    // Fractions are compared crosswise, without division: for -7/2 against 3/1 it is 7 x 1 > 3 x
    // 2, so -7/2 is the larger.
    const bool larger = arithmetic == ArithmeticMode::Decimal
                            ? std::fabs(cell.decimal) > std::fabs(best.decimal)
                            : magnitude(Wide(cell.numerator) * best.denominator) >
                                  magnitude(Wide(best.numerator) * cell.denominator);
    if (larger) largest = j;
  }
  if (largest == 0) return false;
  const StudentCell& yours = row.cells[static_cast<std::size_t>(largest - 1)];
  const RecordedCell& theirs = reference.at(i, largest);
  const std::size_t first = static_cast<std::size_t>((i - 1) * n);
  if (arithmetic == ArithmeticMode::Decimal) {
    const double factor = decimalOf(yours) / theirs.decimal;
    // A factor of 0 would turn the whole row to zeros, and 1 would add a note for a row that was
    // not scaled.
    if (factor == 0.0 || factor == 1.0 || !std::isfinite(factor)) return false;
    for (int j = 0; j < n; ++j) {
      // A scaled cell is a value of its own, no longer the transcript's text.
      RecordedCell& cell = reference.cells[first + static_cast<std::size_t>(j)];
      cell.decimal *= factor;
      cell.shown.clear();
    }
    constant = shortestText(factor);
    return true;
  }
  // The constant is yours / theirs as a fraction: 3 against 3/2 gives (3 x 2) / (1 x 3) = 6/3,
  // reduced to 2/1. The divisor is not zero, since `largest` is a non-zero cell of the reference.
  RecordedCell factor;
  if (yours.numerator == 0 ||
      !fractionOf(Wide(yours.numerator) * theirs.denominator, Wide(yours.denominator) * theirs.numerator, factor) ||
      (factor.numerator == 1 && factor.denominator == 1)) {
    return false;
  }
  // The products are gathered apart and copied over at the end, so that a false return leaves the
  // reference's row untouched.
  std::vector<RecordedCell> scaled(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const RecordedCell& cell = reference.cells[first + static_cast<std::size_t>(j)];
    if (!fractionOf(Wide(cell.numerator) * factor.numerator, Wide(cell.denominator) * factor.denominator,
                    scaled[static_cast<std::size_t>(j)])) {
      return false;
    }
  }
  std::copy(scaled.begin(), scaled.end(), reference.cells.begin() + static_cast<std::ptrdiff_t>(first));
  constant = factor.numerator.str() + (factor.denominator == 1 ? "" : "/" + factor.denominator.str());
  return true;
}

// Whether the student's row agrees with row i of the reference in every
// cell, by the checker's own comparison of a one-row tableau.
bool rowAgrees(const RecordedTableau& reference, ArithmeticMode arithmetic, int decimalsKnown, int i,
               const StudentRow& row, const CheckOptions& options) {
  // Cuts row i out as a tableau of one row, so that the other rows, right or wrong, have no say in
  // whether this row's constant is accepted.
  RecordedTableau one;
  one.rowCount = 1;
  one.columnCount = reference.columnCount;
  one.rowLabels = {reference.rowLabels[static_cast<std::size_t>(i - 1)]};
  one.columnLabels = reference.columnLabels;
  const auto first = reference.cells.begin() + static_cast<std::ptrdiff_t>((i - 1) * reference.columnCount);
  one.cells.assign(first, first + reference.columnCount);
  RunRecord run;
  run.arithmetic = arithmetic;
  run.decimalsKnown = decimalsKnown;
  run.entered = std::move(one);
  StudentTableau mine{1, reference.columnCount, {row}};
  mine.rows[0].label.clear();
  // The caller has already paired the two rows, so the comparison must not look for a partner by
  // label again.
  CheckOptions inOrder = options;
  inOrder.anyRowOrder = false;
  return checkStep(run, 0, mine, inOrder).differing.empty();
}

// The reference with the constant of each student's row applied
// (--row-scaling) where the whole row then agrees, each constant noted as
// "step 2: row e2 x 2".
RecordedTableau scaledReference(const RecordedTableau& reference, ArithmeticMode arithmetic,
                                const StudentTableau& mine, const GradeOptions& options, int step,
                                std::vector<std::string>& notes) {
  RecordedTableau scaled = reference;
  if (!options.rowScaling) return scaled;
  for (int i = 1; i <= reference.rowCount; ++i) {
    const StudentRow* row = pairedRow(mine, reference, i, options.check.anyRowOrder);
    if (row == nullptr) continue;
    // Works on a copy, starting from the rows scaled so far. A constant is kept only when the
    // whole row agrees with it: if one cell is still off, the run's row stays as it was and the
    // cells are judged against that, so a chance multiple in one cell cannot make the others
    // wrong.
    RecordedTableau candidate = scaled;
    std::string constant;
    // The scaled row is compared with its products as they are: rounding
    // them again to a transcript's decimals would round twice.
    if (scaleRow(candidate, arithmetic, i, *row, constant) &&
        rowAgrees(candidate, arithmetic, -1, i, *row, options.check)) {
      scaled = std::move(candidate);
      notes.push_back("step " + std::to_string(step) + ": row " + reference.rowLabels[static_cast<std::size_t>(i - 1)] +
                      " x " + constant);
    }
  }
  return scaled;
}

// Puts one blank before a label of fewer than three characters for the working tableau: "e2"
// becomes " e2", while "e12" stays.
std::string paddedLabel(const std::string& label) { return label.size() < 3 ? " " + label : label; }

// The planned pivot applied to the student's own previous tableau, its
// rows in the run's order, in the run's arithmetic (a decimal one as the
// program takes the step); false where it cannot be: a row of the run's
// labels missing, other counts, a zero pivot, values beyond what the
// exact step holds, or a step the program's arithmetic refuses.
bool followedThrough(const RunRecord& run, int step, const StudentTableau& previous, const GradeOptions& options,
                     RecordedTableau& reference) {
  // The same index means two things: for step 3 the tableau before it is steps[1].after, but the
  // pivot that leads to it is steps[2].pivot.
  const RecordedTableau& before = tableauAt(run, step - 1);
  const RecordedPivot& pivot = run.steps[static_cast<std::size_t>(step - 1)].pivot;
  // Must come before the rows are paired, since pairing by position and cellOf index the student's
  // rows and cells by the run's counts.
  if (previous.rowCount != before.rowCount || previous.columnCount != before.columnCount) return false;
  // The student's rows in the run's order. The pivot's row is a number in that order, so with rows
  // in any order the pivot would otherwise fall on another row.
  std::vector<const StudentRow*> rows;
  for (int i = 1; i <= before.rowCount; ++i) {
    const StudentRow* row = pairedRow(previous, before, i, options.check.anyRowOrder);
    if (row == nullptr) return false;
    rows.push_back(row);
  }
  const auto cellOf = [&](int i, int j) -> const StudentCell& {
    return rows[static_cast<std::size_t>(i - 1)]->cells[static_cast<std::size_t>(j - 1)];
  };
  if (run.arithmetic == ArithmeticMode::Decimal) {
    Tableau tableau;
    resetTableau(tableau);
    buildLabels(tableau);
    tableau.rowCount = before.rowCount;
    tableau.columnCount = before.columnCount;
    for (int i = 1; i <= before.rowCount; ++i) {
      tableau.rowLabels[i] = paddedLabel(before.rowLabels[static_cast<std::size_t>(i - 1)]);
      for (int j = 1; j <= before.columnCount; ++j) tableau.decimalCells[i][j] = decimalOf(cellOf(i, j));
    }
    for (int j = 1; j <= before.columnCount; ++j) {
      tableau.columnLabels[j] = paddedLabel(before.columnLabels[static_cast<std::size_t>(j - 1)]);
    }
    // Tested before pivotStep, which would divide by this cell: the student's own error may have
    // put a zero where the run has its pivot.
    if (isZeroPivot(tableau, ArithmeticMode::Decimal, pivot.row, pivot.column)) return false;
    try {
      pivotStep(tableau, ArithmeticMode::Decimal, pivot.row, pivot.column);
    } catch (const Failure&) {
      return false;  // a result beyond the doubles
    }
    reference = recordedTableau(tableau, ArithmeticMode::Decimal);
    return true;
  }
  ExactTableau exact = emptyTableau(before.rowCount, before.columnCount);
  exact.rowLabels = before.rowLabels;
  exact.columnLabels = before.columnLabels;
  for (int i = 1; i <= before.rowCount; ++i) {
    for (int j = 1; j <= before.columnCount; ++j) {
      const StudentCell& cell = cellOf(i, j);
      RecordedCell reduced;
      // Reduced first, so that a large fraction with a common factor may still fit. The bounds
      // must be tested before the casts below, which would otherwise cut an integer of any size
      // down to 64 bits.
      if (!fractionOf(cell.numerator, cell.denominator, reduced) || magnitude(reduced.numerator) > kMaxMagnitude ||
          reduced.denominator > kMaxMagnitude) {
        return false;
      }
      exact.at(i, j) = {static_cast<std::int64_t>(reduced.numerator), static_cast<std::int64_t>(reduced.denominator)};
    }
  }
  ExactTableau after;
  // A constant expression, so a kMaxMagnitude whose square went beyond 64 bits would not compile.
  constexpr std::int64_t kHeld = kMaxMagnitude * kMaxMagnitude;
  if (!pivotWithin(exact, {pivot.row, pivot.column}, kHeld, kHeld, after)) return false;
  // The run's tableau after the step supplies the counts and the labels as they stand after the
  // pivot; the loop then replaces its cells one for one with those reached from the student's
  // numbers.
  reference = tableauAt(run, step);
  for (std::size_t k = 0; k < after.cells.size(); ++k) {
    reference.cells[k] = recordedFraction(after.cells[k].numerator, after.cells[k].denominator);
  }
  return true;
}

// One flag per cell of the reference, row after row, so that two comparisons of the same step can
// be set side by side by index.
std::vector<bool> differingCells(const RunRecord& reference, const StudentTableau& mine, const CheckOptions& options) {
  const CheckOutcome outcome = checkStep(reference, 0, mine, options);
  std::vector<bool> differing(static_cast<std::size_t>(reference.entered.rowCount * reference.entered.columnCount));
  for (const CheckedCell& cell : outcome.differing) {
    // Rows and columns count from 1: with 4 columns, row 2 and column 3 is flag (2 - 1) x 4 + 3 -
    // 1 = 6.
    differing[static_cast<std::size_t>((cell.row - 1) * reference.entered.columnCount + cell.column - 1)] = true;
  }
  return differing;
}

// Every early return below hands back a grade with its step and cell count set and 0 points, after
// a note that gives the reason. The step therefore keeps its place in the gradebook.
StepGrade gradeStep(const RunRecord& run, int step, const Submission& submission, const GradeOptions& options,
                    std::vector<std::string>& notes) {
  const RecordedTableau& theirs = tableauAt(run, step);
  StepGrade grade;
  grade.step = step;
  grade.cells = theirs.rowCount * theirs.columnCount;
  const std::string name = "step " + std::to_string(step);
  const auto found = submission.steps.find(step);
  if (found == submission.steps.end() || !found->second.usable) {
    notes.push_back(found == submission.steps.end() ? name + ": missing" : name + ": " + found->second.problem);
    return grade;
  }
  const StudentTableau& mine = found->second.tableau;
  // Different counts end the step here, because the pairing of rows and the flags below rely on
  // equal ones.
  if (mine.rowCount != theirs.rowCount || mine.columnCount != theirs.columnCount) {
    notes.push_back(name + ": yours is " + std::to_string(mine.rowCount) + " x " + std::to_string(mine.columnCount) +
                    ", the run's " + std::to_string(theirs.rowCount) + " x " + std::to_string(theirs.columnCount));
    return grade;
  }
  std::vector<bool> wrong;
  try {
    const RecordedTableau reference =
        scaledReference(theirs, run.arithmetic, mine, options, step, notes);
    wrong = differingCells(referenceRun(run, reference, run.decimalsKnown), mine, options.check);
  } catch (const UnusableInput& unusable) {
    notes.push_back(name + ": " + unusable.message);
    return grade;
  }
  // Stays all false where follow-through is off or cannot be worked out, and the wrong cells then
  // simply count as wrong.
  std::vector<bool> followed(wrong.size(), false);
  // Taken from the submission and not from the steps graded, so with the list "3" the student's
  // step 2 still serves. Step 1 has no such predecessor: it starts from the entered tableau, which
  // is the run's.
  const auto previous = submission.steps.find(step - 1);
  RecordedTableau fromTheirOwn;
  if (options.followThrough && step > 1 && previous != submission.steps.end() && previous->second.usable &&
      std::count(wrong.begin(), wrong.end(), true) > 0 &&
      followedThrough(run, step, previous->second.tableau, options, fromTheirOwn)) {
    // Row constants found against this second reference are dropped, so the notes tell only of
    // those against the run.
    std::vector<std::string> ignored;
    try {
      const RecordedTableau reference =
          scaledReference(fromTheirOwn, run.arithmetic, mine, options, step, ignored);
      const std::vector<bool> wrongThere = differingCells(referenceRun(run, reference, -1), mine, options.check);
      // Only a cell wrong by the run can become follow-through; one that agrees with the run stays
      // right even if it does not follow from the student's previous tableau.
      for (std::size_t k = 0; k < wrong.size(); ++k) followed[k] = wrong[k] && !wrongThere[k];
    } catch (const UnusableInput&) {
      // Judged against the run alone.
    }
  }
  // Each cell lands in exactly one of the three groups, so right, followThrough and the size of
  // `wrong` add up to `cells`.
  for (int i = 1; i <= theirs.rowCount; ++i) {
    for (int j = 1; j <= theirs.columnCount; ++j) {
      const std::size_t k = static_cast<std::size_t>((i - 1) * theirs.columnCount + j - 1);
      if (!wrong[k]) {
        ++grade.right;
      } else if (followed[k]) {
        ++grade.followThrough;
      } else {
        grade.wrong.push_back(name + " " + theirs.rowLabels[static_cast<std::size_t>(i - 1)] + "/" +
                              theirs.columnLabels[static_cast<std::size_t>(j - 1)]);
      }
    }
  }
  const int counted = grade.right + grade.followThrough;
  // Follow-through cells earn full cell points and also count towards the step's bonus. With 12
  // cells at 100 and a bonus of 50, all counted gives 1250, and 11 counted gives 1100.
  grade.points = counted * options.pointsPerCell + (counted == grade.cells ? options.pointsPerStep : 0);
  return grade;
}

std::string field(const std::string& text, char separator) {
  // The separator is among the characters that force quotes, so "a; b" is quoted in a semicolon
  // file and left bare in a comma file. A quote inside the text is doubled.
  if (text.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : between) + part;
  return out;
}

}  // namespace

std::vector<int> gradedSteps(std::string_view list, int lastStep) {
  // Tested first, because without any step the range named in the message below would read 1 to 0.
  if (lastStep == 0) raiseUnusable("the run has no step to grade");
  std::vector<int> steps = parseStepList(list, lastStep);
  if (std::find(steps.begin(), steps.end(), 0) != steps.end()) {
    raiseUnusable("step 0 is the entered tableau: the steps graded are 1 to " + std::to_string(lastStep));
  }
  return steps;
}

std::string pointsText(std::int64_t hundredths, char decimalSign) {
  const bool negative = hundredths < 0;
  // Negated as an unsigned value, since the most negative 64-bit number has no positive
  // counterpart in the signed type.
  const std::uint64_t value = negative ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
  std::string text = (negative ? "-" : "") + std::to_string(value / 100);
  const std::uint64_t cents = value % 100;
  // A trailing zero is dropped and a leading one kept: 1250 gives "12.5", 1205 gives "12.05" and
  // 1200 just "12".
  if (cents != 0) text += decimalSign + (cents % 10 == 0 ? std::to_string(cents / 10) : (cents < 10 ? "0" : "") + std::to_string(cents));
  return text;
}

SubmissionGrade gradeSubmission(const RunRecord& run, const std::vector<int>& steps, const Submission& submission,
                                const GradeOptions& options) {
  SubmissionGrade grade;
  grade.name = submission.name;
  if (!submission.problem.empty()) grade.notes.push_back(submission.problem);
  for (const int step : steps) {
    if (!submission.problem.empty()) {
      // An unreadable submission still gets an entry for each step, with 0 points, so that its
      // gradebook line has as many columns as the header.
      const RecordedTableau& theirs = tableauAt(run, step);
      grade.steps.push_back({step, theirs.rowCount * theirs.columnCount, 0, 0, 0, {}});
      continue;
    }
    grade.steps.push_back(gradeStep(run, step, submission, options, grade.notes));
    grade.total += grade.steps.back().points;
  }
  return grade;
}

std::string gradebook(const std::vector<int>& steps, const std::vector<SubmissionGrade>& grades,
                      const GradeOptions& options) {
  const char s = options.separator;
  // With semicolons between the fields the points take a decimal comma; with any other separator a
  // point, so that the default comma does not split a number in two.
  const char decimalSign = s == ';' ? ',' : '.';
  std::string out = "submission" + std::string(1, s) + "notes";
  for (const int step : steps) {
    const std::string name = "step " + std::to_string(step);
    out += s + name + " right";
    // The same option must decide this column here and in the lines below, or the header and the
    // values would drift apart. Three steps make 2 + 3 x 2 + 1 = 9 columns, or 12 with
    // follow-through.
    if (options.followThrough) out += s + name + " follow-through";
    out += s + name + " points";
  }
  out += s + std::string("total\n");
  for (const SubmissionGrade& grade : grades) {
    out += field(grade.name, s) + s + field(joined(grade.notes, "; "), s);
    for (const StepGrade& step : grade.steps) {
      out += s + std::to_string(step.right);
      if (options.followThrough) out += s + std::to_string(step.followThrough);
      out += s + pointsText(step.points, decimalSign);
    }
    out += s + pointsText(grade.total, decimalSign) + "\n";
  }
  return out;
}

std::string gradeSummary(const RunRecord& run, const std::vector<int>& steps,
                         const std::vector<SubmissionGrade>& grades, const GradeOptions& options) {
  std::int64_t most = 0;
  for (const int step : steps) {
    const RecordedTableau& theirs = tableauAt(run, step);
    // The best a step can give: 3 x 4 cells at 100 and a bonus of 50 make 1250.
    most += theirs.rowCount * theirs.columnCount * options.pointsPerCell + options.pointsPerStep;
  }
  std::int64_t sum = 0;
  std::map<std::string, int> wrongCounts;
  for (const SubmissionGrade& grade : grades) {
    sum += grade.total;
    for (const StepGrade& step : grade.steps) {
      // Counted by the text "step 2 e2/A3", so the same place in two steps is two entries. A step
      // without a usable tableau lists no wrong cells: it lowers the mean but does not enter this
      // ranking.
      for (const std::string& cell : step.wrong) ++wrongCounts[cell];
    }
  }
  const std::size_t count = grades.size();
  // The mean to the hundredth, rounded half up.
  const std::int64_t mean = count == 0 ? 0 : (sum * 2 + static_cast<std::int64_t>(count)) / (2 * static_cast<std::int64_t>(count));
  std::string out = std::to_string(count) + (count == 1 ? " submission" : " submissions") + ", mean " +
                    pointsText(mean, '.') + " of " + pointsText(most, '.') + " points\n";
  std::vector<std::pair<std::string, int>> ranked(wrongCounts.begin(), wrongCounts.end());
  // The map delivers the cells in the order of their text, and the stable sort keeps that order
  // among equal counts, so the same grades give the same summary. The five kept below are thus the
  // first five of a fixed order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (ranked.empty()) return out + "no cell wrong\n";
  if (ranked.size() > 5) ranked.resize(5);
  std::vector<std::string> parts;
  for (const auto& [cell, times] : ranked) parts.push_back(cell + " (" + std::to_string(times) + ")");
  return out + "most often wrong: " + joined(parts, ", ") + "\n";
}

}  // namespace kvadrix5
