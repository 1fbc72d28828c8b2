/*
 * Reads one recorded tableau of a pivoting run and fills an AssistReport with the pivots it allows
 * next and the results it already shows. assist() checks the step and runs one Analysis, built on
 * either fractions or doubles, so that both kinds of run share the same algorithms. analyse()
 * first copies the tableau's size, labels and cells, then follows either the LP path or the basis
 * exchange path. The methods hand results to one another through the shared report, so their order
 * matters: admissible pivots come before the rank, and the rank before the inverse and the
 * determinant. Row and column numbers count from 1, while the vectors behind them are indexed from
 * 0.
 */
#include "assist/assist.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "run/unusable.h"

namespace kvadrix5 {

namespace {

// The run's arithmetic on one type: exactly for fractions, in the run's
// doubles with the zero tolerance for decimals. Each comparison that the
// tolerance decides, and that exact equality would have decided otherwise,
// leaves a note.
struct RationalArithmetic {
  using T = Exact;
  // Both parts become Exact before the division, so 1/3 stays a third. The denominator must not be
  // zero.
  static T of(const RecordedCell& cell) { return T(cell.numerator) / T(cell.denominator); }
  // The unused parameters keep the signature equal to the decimal one, so that Analysis can call
  // either type; exact signs and comparisons never need a note.
  static int sign(const T& x, std::vector<std::string>&, const std::string&) { return x.sign(); }
  static bool same(const T& a, const T& b, std::vector<std::string>&, const std::string&) { return a == b; }
  // Only the member belonging to the arithmetic carries the value and the other is 0, so a reader
  // of the report must choose by report.arithmetic.
  static AssistValue value(const T& x) { return {x, 0.0}; }
  static T magnitude(const T& x) { return abs(x); }
};

// sign() applies the tolerance absolutely, while same() scales it with the operands. A cell of
// 5e-11 counts as zero and leaves a note; a stored 0.0 counts as zero without one.
struct DecimalArithmetic {
  using T = double;
  static T of(const RecordedCell& cell) { return cell.decimal; }
  static int sign(const T& x, std::vector<std::string>& notes, const std::string& what) {
    if (std::fabs(x) <= kZeroTolerance) {
      if (x != 0.0) notes.push_back(what + " is taken as zero");
      return 0;
    }
    return x > 0 ? 1 : -1;
  }
  static bool same(const T& a, const T& b, std::vector<std::string>& notes, const std::string& what) {
    // The scale never falls below 1, so small values are compared absolutely and large ones
    // relatively. For 1000000 and 1000000.00005 the allowance is 1e-10 times about 1e6, or 1e-4,
    // and the difference of 5e-5 counts as equal.
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    if (std::fabs(a - b) > kZeroTolerance * scale) return false;
    if (a != b) notes.push_back(what + " are taken as equal");
    return true;
  }
  static AssistValue value(const T& x) { return {Exact(0), x}; }
  static T magnitude(const T& x) { return std::fabs(x); }
};

template <class A>
using Grid = std::vector<std::vector<typename A::T>>;

// Copies the cells into the arithmetic's type; tableau cell (i, j), counted from 1, lands in
// grid[i - 1][j - 1].
template <class A>
Grid<A> gridOf(const RecordedTableau& tableau) {
  Grid<A> grid(static_cast<std::size_t>(tableau.rowCount));
  for (int i = 1; i <= tableau.rowCount; ++i) {
    for (int j = 1; j <= tableau.columnCount; ++j) grid[i - 1].push_back(A::of(tableau.at(i, j)));
  }
  return grid;
}

// Step s has its result in steps[s - 1].after, so step 0 has no entry there and means the entered
// tableau. The pivot of step s was therefore chosen in tableauAt(run, s - 1). The caller must keep
// step between 0 and the number of steps.
const RecordedTableau& tableauAt(const RunRecord& run, int step) {
  return step == 0 ? run.entered : run.steps[static_cast<std::size_t>(step - 1)].after;
}

// Only the first letter is tested, so any label starting with e counts as a row not yet exchanged;
// an empty label does not.
bool isELabel(const std::string& label) { return !label.empty() && label[0] == 'e'; }

// Whether the entered cell is exactly 0 or 1 (as typed: no tolerance).
bool enteredIs(ArithmeticMode arithmetic, const RecordedCell& cell, int value) {
  // The test compares the two parts and does not reduce them, so it counts on lowest terms: 1/1 is
  // 1, but 2/2 would not be.
  if (arithmetic == ArithmeticMode::Rational) return cell.numerator == value && cell.denominator == 1;
  return cell.decimal == value;
}

// The entered column that is the unit vector of the row, by column number
// from 1; 0 when none is. Such a column stands for the row's e label: a
// basis holding e_i holds that column's variable.
int unitColumnOf(const RunRecord& run, int row, int exceptColumn) {
  const RecordedTableau& entered = run.entered;
  for (int j = 1; j <= entered.columnCount; ++j) {
    if (j == exceptColumn) continue;
    bool unit = true;
    for (int i = 1; i <= entered.rowCount && unit; ++i) {
      unit = enteredIs(run.arithmetic, entered.at(i, j), i == row ? 1 : 0);
    }
    // The first match wins, so when two columns hold the same unit vector the lower one stands for
    // the row.
    if (unit) return j;
  }
  return 0;
}

// The variable a row label stands for: an e label by its unit column where
// the entered tableau has one.
struct Variables {
  std::map<std::string, std::string> alias;  // e label -> column label
  std::map<std::string, int> index;          // Bland's order: columns first, then e labels without a column

  std::string of(const std::string& label) const {
    const auto found = alias.find(label);
    return found == alias.end() ? label : found->second;
  }
  int indexOf(const std::string& label) const { return index.at(of(label)); }
};

// Builds the naming that the LP methods compare labels by. exceptColumn is the right-hand side,
// which may happen to be a unit vector, yet is no variable. An e label without a unit column is
// numbered after the columns: with 4 columns, row 2 gets index 6.
Variables variablesOf(const RunRecord& run, int exceptColumn) {
  Variables variables;
  const RecordedTableau& entered = run.entered;
  for (int j = 1; j <= entered.columnCount; ++j) variables.index[entered.columnLabels[j - 1]] = j;
  for (int i = 1; i <= entered.rowCount; ++i) {
    const std::string& label = entered.rowLabels[i - 1];
    const int unit = unitColumnOf(run, i, exceptColumn);
    if (unit != 0) {
      variables.alias[label] = entered.columnLabels[unit - 1];
    } else {
      variables.index[label] = entered.columnCount + i;
    }
  }
  return variables;
}

std::string cellName(const AssistReport& report, int row, int column) {
  return "cell (" + std::to_string(row) + ", " + std::to_string(column) + ") " + report.rowLabels[row - 1] + "/" +
         report.columnLabels[column - 1];
}

// Whether the entered tableau is n × 2n with the identity in its last n
// columns; the reason when it is not.
bool identityOnTheRight(const RunRecord& run, std::string& why) {
  const RecordedTableau& entered = run.entered;
  const int n = entered.rowCount;
  // The width is tested first because the loop below reads columns n + 1 to 2n, which exist only
  // in this shape. For n = 2 it reads columns 3 and 4.
  if (entered.columnCount != 2 * n) {
    why = "the entered tableau is " + std::to_string(n) + " × " + std::to_string(entered.columnCount) + ", not " +
          std::to_string(n) + " × " + std::to_string(2 * n);
    return false;
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (!enteredIs(run.arithmetic, entered.at(i, n + j), i == j ? 1 : 0)) {
        why = "its last " + std::to_string(n) + " columns are not the identity (entered cell (" + std::to_string(i) +
              ", " + std::to_string(n + j) + "))";
        return false;
      }
    }
  }
  return true;
}

// Holds references to the caller's run, options and report, so it must not outlive them. cells is
// empty until analyse() fills it, and variables until linearProgram() does; the methods that read
// them rely on that.
template <class A>
struct Analysis {
  using T = typename A::T;
  const RunRecord& run;
  const AssistOptions& options;
  AssistReport& report;
  Grid<A> cells;
  Variables variables;  // the LP's: e labels by their unit columns, Bland's order

  // Not const, because a decision made by the tolerance is added to the report's notes. Use this
  // and not a plain comparison with 0 wherever a cell counts as zero or not.
  int sign(const T& x, const std::string& what) { return A::sign(x, report.toleranceNotes, what); }
  int signAt(int row, int column) { return sign(cells[row - 1][column - 1], cellName(report, row, column)); }
  const T& at(int row, int column) const { return cells[row - 1][column - 1]; }

  void basisExchange() {
    std::string why;
    const int n = report.rows;
    const bool inverseLayout = identityOnTheRight(run, why);
    report.pivotColumns = report.columns;
    // The system view is tested before the [A | I] layout, so with both present the last column is
    // b and every other column may hold pivots.
    if (options.system) {
      report.pivotColumns = report.columns - 1;
      report.pivotColumnsReason = "the last column is the right-hand side b";
    } else if (inverseLayout) {
      report.pivotColumns = n;
      report.pivotColumnsReason = "the entered tableau is [A | I]: pivots are taken in A";
    }
    // Rows are scanned outermost, so admissible is ordered by row and then by column; suggest()
    // depends on this order.
    for (const int row : report.eRows) {
      for (int j = 1; j <= report.pivotColumns; ++j) {
        if (signAt(row, j) != 0) report.admissible.push_back({row, j});
      }
    }
    suggest();
    // Must come before the next two calls: exchangedInSquare() reads *report.rank when e rows
    // remain without admissible cells, and this call sets the rank in just that case.
    readRank();
    readInverse(inverseLayout, why);
    readDeterminant();
    if (options.system) readSystem();
  }

  void suggest() {
    if (report.admissible.empty()) return;
    // The front of the list is the first admissible row and, in it, the first admissible column.
    // Every rule other than Largest ends here.
    if (options.rule != AssistRule::Largest) {
      report.suggested = report.admissible.front();
      return;
    }
    // The lowest column with an admissible cell need not be the column of the first cell. With
    // cells (1, 2), (2, 1) and (3, 1), First picks (1, 2), while Largest looks only at column 1;
    // if it holds 3 in row 2 and -5 in row 3, it picks (3, 1).
    const int column = std::min_element(report.admissible.begin(), report.admissible.end(),
                                        [](const Cell& a, const Cell& b) { return a.column < b.column; })
                           ->column;
    std::optional<Cell> best;
    for (const Cell& cell : report.admissible) {
      if (cell.column != column) continue;
      if (!best) {
        best = cell;
        continue;
      }
      const T a = A::magnitude(at(cell.row, column));
      const T b = A::magnitude(at(best->row, column));
      const std::string what = "the magnitudes of " + cellName(report, cell.row, column) + " and " +
                               cellName(report, best->row, column);
      // A magnitude equal within the tolerance does not replace the best cell, so ties stay with
      // the upper row.
      if (!A::same(a, b, report.toleranceNotes, what) && a > b) best = cell;
    }
    report.suggested = best;
  }

  void readRank() {
    if (!report.admissible.empty()) {
      report.rankReason = "not yet: a row labelled e still has an admissible cell";
      return;
    }
    // Each row that has lost its e label stands for one independent column, and the remaining e
    // rows are zero in the pivot columns. With 3 rows and one still labelled e the rank is 2.
    report.rank = report.rows - static_cast<int>(report.eRows.size());
    report.rankReason = "no row labelled e has an admissible cell in columns 1 to " +
                        std::to_string(report.pivotColumns) + ": the rows exchanged";
  }

  // The label's column among the first n, or 0.
  int squareColumnOf(const std::string& label, int n) const {
    for (int j = 1; j <= n; ++j) {
      if (report.columnLabels[j - 1] == label) return j;
    }
    return 0;
  }

  // Whether every row is labelled by one of the first n columns (the square
  // part then holds a permutation matrix); the reason when not.
  bool exchangedInSquare(std::string& why) const {
    // A row still labelled e has two meanings here: with admissible cells the exchange is
    // unfinished, without them the square part is singular. Reading *report.rank in the second
    // case is valid only after readRank().
    const int n = report.rows;
    if (!report.eRows.empty()) {
      why = std::to_string(report.eRows.size()) + " row(s) still labelled e";
      if (!report.admissible.empty()) {
        why += ", with admissible cells: not finished";
      } else {
        why += ", without admissible cells: the square part is singular (rank " + std::to_string(*report.rank) +
               " < " + std::to_string(n) + ")";
      }
      return false;
    }
    for (int i = 1; i <= n; ++i) {
      if (squareColumnOf(report.rowLabels[i - 1], n) == 0) {
        why = "row " + std::to_string(i) + " is labelled " + report.rowLabels[i - 1] + ", a column beyond the first " +
              std::to_string(n);
        return false;
      }
    }
    return true;
  }

  void readInverse(bool inverseLayout, const std::string& layoutWhy) {
    const int n = report.rows;
    if (!inverseLayout) {
      report.inverseReason = layoutWhy;
      return;
    }
    std::string why;
    if (!exchangedInSquare(why)) {
      report.inverseReason = why;
      return;
    }
    std::vector<std::vector<AssistValue>> inverse(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
      int row = 1;
      while (report.rowLabels[row - 1] != report.columnLabels[k - 1]) ++row;
      for (int j = 1; j <= n; ++j) inverse[k - 1].push_back(A::value(at(row, n + j)));
    }
    report.inverse = std::move(inverse);
    report.inverseReason = "the entered tableau is [A | I] and all " + std::to_string(n) +
                           " rows were exchanged inside A: row k of the inverse is the last " + std::to_string(n) +
                           " cells of the row labelled by column k";
  }

  void readDeterminant() {
    const int n = report.rows;
    if (report.columns < n) {
      report.determinantReason = "the tableau has fewer columns than rows: no square part";
      return;
    }
    // pivotColumns must equal n, so that the search for admissible cells covered the square part
    // and nothing else. Then a rank below n proves the determinant is 0, without multiplying any
    // pivots.
    const bool singularReadable = report.admissible.empty() && report.pivotColumns == n && report.rank &&
                                  *report.rank < n;
    if (singularReadable) {
      report.determinant = A::value(T(0));
      report.determinantReason = "no row labelled e has an admissible cell in the square part and the rank is " +
                                 std::to_string(*report.rank) + " < " + std::to_string(n);
      return;
    }
    std::string why;
    if (!exchangedInSquare(why)) {
      report.determinantReason = why;
      return;
    }
    // Each step divides its pivot row by the pivot and subtracts multiples
    // of it from the other rows, so det(square part) falls by the pivot's
    // factor each step; at the end it is a permutation matrix.
    T product(1);
    for (int step = 1; step <= report.step; ++step) {
      const RecordedPivot& pivot = run.steps[static_cast<std::size_t>(step - 1)].pivot;
      // The pivot's value is read from the tableau before its step, since the step itself changes
      // that cell.
      product *= A::of(tableauAt(run, step - 1).at(pivot.row, pivot.column));
    }
    std::vector<int> permutation;
    for (int i = 1; i <= n; ++i) permutation.push_back(squareColumnOf(report.rowLabels[i - 1], n));
    // The sign is the parity of the inversions. For rows (0, 2) and (3, 0) with pivots 2 in column
    // 2 and then 3 in column 1, the product is 6, the labels read columns 2, 1 with one inversion,
    // and the determinant is -6.
    int inversions = 0;
    for (int i = 0; i < n; ++i) {
      for (int k = i + 1; k < n; ++k) inversions += permutation[i] > permutation[k] ? 1 : 0;
    }
    if (inversions % 2 == 1) product = -product;
    report.determinant = A::value(product);
    report.determinantReason = "the product of the " + std::to_string(report.step) +
                               " pivots times the sign of the labels' permutation (" +
                               (inversions % 2 == 1 ? std::string("odd") : std::string("even")) + ")";
  }

  void readSystem() {
    report.systemAsked = true;
    const int b = report.columns;
    const int k = b - 1;
    if (!report.admissible.empty()) {
      report.systemReason = "not yet: a row labelled e still has an admissible cell left of b";
      return;
    }
    // A row labelled by b's column would treat b as an unknown, so neither the e rows nor the
    // values in column b could be read as a solution.
    for (int i = 1; i <= report.rows; ++i) {
      if (report.rowLabels[i - 1] == report.columnLabels[b - 1]) {
        report.systemReason = "row " + std::to_string(i) + " is labelled by b's column: b was a pivot column";
        return;
      }
    }
    SystemSolution system;
    // With no admissible cell left, an e row reads 0 = b. A non-zero b is a contradiction; a zero
    // b makes the row redundant, and it is ignored from here on.
    for (const int row : report.eRows) {
      if (signAt(row, b) != 0) {
        system.kind = SystemKind::None;
        report.systemReason = "row " + std::to_string(row) + " (" + report.rowLabels[row - 1] +
                              ") has zeros left of b and a non-zero b: no solution";
        report.system = std::move(system);
        return;
      }
    }
    for (int j = 1; j <= k; ++j) {
      const std::string& label = report.columnLabels[j - 1];
      int row = 0;
      for (int i = 1; i <= report.rows; ++i) {
        if (report.rowLabels[i - 1] == label) row = i;
      }
      // A column that labels no row is free and is set to 0, which is why the value of each basic
      // variable is simply its row's cell in column b.
      if (row == 0) {
        system.free.push_back(label);
        system.solution.push_back({label, A::value(T(0))});
        continue;
      }
      system.solution.push_back({label, A::value(at(row, b))});
    }
    if (system.free.empty()) {
      system.kind = SystemKind::Unique;
      report.systemReason = "every variable labels a row: the values are the rows' b";
    } else {
      system.kind = SystemKind::Family;
      report.systemReason = "the rows left labelled e are all zero; the columns labelling no row are free "
                            "(the solution given sets them to 0)";
      // Each exchanged row is solved for its own variable. A row labelled A1 with b = 5 and the
      // cell 2 under the free column A2 gives A1 = 5 - 2 · A2: the term stores 2, and the minus
      // belongs to the reading of the form. Zero cells are dropped.
      for (int i = 1; i <= report.rows; ++i) {
        const std::string& label = report.rowLabels[i - 1];
        if (isELabel(label)) continue;
        SystemSolution::Dependence dependence{label, A::value(at(i, b)), {}};
        for (int j = 1; j <= k; ++j) {
          const std::string& column = report.columnLabels[j - 1];
          if (std::find(system.free.begin(), system.free.end(), column) == system.free.end()) continue;
          if (sign(at(i, j), cellName(report, i, j)) != 0) dependence.terms.push_back({column, A::value(at(i, j))});
        }
        system.general.push_back(std::move(dependence));
      }
    }
    report.system = std::move(system);
  }

  // --- Linear programming ---------------------------------------------

  int placed(const Placement& placement, int count, const char* what, const char* unit) {
    if (placement.kind == Placement::First) return 1;
    if (placement.kind == Placement::Last) return count;
    // The number is checked here because the size is known only from the tableau. The error must
    // not return, or an index outside the tableau would go on to the callers.
    if (placement.number < 1 || placement.number > count) {
      raiseUnusable(std::string(what) + " " + std::to_string(placement.number) + " is beyond the tableau's " +
                    std::to_string(count) + " " + unit);
    }
    return placement.number;
  }

  // The objective row holds z - c·x = 0, so the coefficients stand with reversed sign: maximizing
  // 3x puts -3 in the row, and the negative cell improves. It reads report.lp, which must be set
  // first.
  bool improving(int column) {
    const int s = signAt(report.lp->objectiveRow, column);
    return options.sense == Sense::Maximize ? s < 0 : s > 0;
  }

  // The tied candidate the rule keeps: the lowest variable index for
  // Bland's rule, else the first in table order.
  int tieBreak(const std::vector<int>& rows) const {
    if (options.rule != AssistRule::Bland) return rows.front();
    // The comparison goes by the variable and not by the row number: of rows 1 and 3, labelled A5
    // and A2, row 3 is kept. The list must not be empty.
    return *std::min_element(rows.begin(), rows.end(), [&](int a, int b) {
      return variables.indexOf(report.rowLabels[a - 1]) < variables.indexOf(report.rowLabels[b - 1]);
    });
  }

  void linearProgram() {
    if (report.rows < 2) raiseUnusable("an LP needs an objective row and a constraint: the tableau has one row");
    if (report.columns < 2) {
      raiseUnusable("an LP needs a right-hand side and a variable: the tableau has one column");
    }
    LpReport lp;
    lp.objectiveRow = placed(options.objective, report.rows, "objective row", "rows");
    lp.rhsColumn = placed(options.rhs, report.columns, "right-hand-side column", "columns");
    const int o = lp.objectiveRow;
    const int c = lp.rhsColumn;
    // Every tableau up to the step is checked and not just the current one, because a column that
    // entered the basis can leave it again, and the last labels would no longer show it.
    for (int step = 0; step <= report.step; ++step) {
      const RecordedTableau& tableau = tableauAt(run, step);
      if (!isELabel(tableau.rowLabels[o - 1])) {
        raiseUnusable("the objective row " + std::to_string(o) + " is labelled " + tableau.rowLabels[o - 1] +
                      " after step " + std::to_string(step) + ": it has been a pivot row");
      }
      for (const std::string& label : tableau.rowLabels) {
        if (label == report.columnLabels[c - 1]) {
          raiseUnusable("the right-hand-side column " + std::to_string(c) + " (" + label +
                        ") labels a row after step " + std::to_string(step) + ": it has been a pivot column");
        }
      }
    }
    variables = variablesOf(run, c);
    // Stored before the calls below, since improving() reads the objective row from report.lp.
    // From here on r refers to the stored report and lp is no longer used.
    report.lp = std::move(lp);
    LpReport& r = *report.lp;
    readBasicSolution(r);
    readCycling(r);

    std::vector<int> negative;
    for (int i = 1; i <= report.rows; ++i) {
      // The objective row is left out because its right-hand side is the objective value, which
      // may be negative in a feasible tableau.
      if (i != o && signAt(i, c) < 0) negative.push_back(i);
    }
    if (!negative.empty()) {
      dualStep(r, negative);
    } else {
      primalStep(r);
    }
    // Both are set only when there is a pivot to offer: an optimal tableau has neither, an
    // unbounded one only the entering column, and an infeasible row without negative cells only
    // the leaving row.
    if (r.entering && r.leaving) {
      report.admissible.push_back({*r.leaving, *r.entering});
      report.suggested = Cell{*r.leaving, *r.entering};
    }
  }

  void readBasicSolution(LpReport& r) {
    const int o = r.objectiveRow;
    const int c = r.rhsColumn;
    for (int j = 1; j <= report.columns; ++j) {
      if (j == c) continue;
      const std::string& label = report.columnLabels[j - 1];
      // A variable that labels no row is nonbasic and keeps 0. Row labels go through
      // variables.of(), so an e label with a unit column gives its value to that column.
      T value(0);
      for (int i = 1; i <= report.rows; ++i) {
        if (i != o && variables.of(report.rowLabels[i - 1]) == label) value = at(i, c);
      }
      r.solution.push_back({label, A::value(value)});
    }
    // An e label without a unit column has no entry from the loop above, so it is added under its
    // own name; the aliased ones are skipped, or they would be listed twice.
    for (int i = 1; i <= report.rows; ++i) {
      const std::string& label = report.rowLabels[i - 1];
      if (i != o && isELabel(label) && variables.of(label) == label) r.solution.push_back({label, A::value(at(i, c))});
    }
    r.objective = A::value(at(o, c));
  }

  // A set, because the same basis may stand in a different order of rows; an e label and its unit
  // column count as one variable.
  std::set<std::string> basisAt(int step, int o) const {
    std::set<std::string> basis;
    const RecordedTableau& tableau = tableauAt(run, step);
    for (int i = 1; i <= tableau.rowCount; ++i) {
      if (i != o) basis.insert(variables.of(tableau.rowLabels[i - 1]));
    }
    return basis;
  }

  void readCycling(LpReport& r) {
    const std::set<std::string> now = basisAt(report.step, r.objectiveRow);
    // Returns at the first match, so repeatsStep is the earliest step with this basis. The basis
    // settles the tableau up to the order of its rows, so a repeat means the run has come back to
    // where it was.
    for (int step = 0; step < report.step; ++step) {
      if (basisAt(step, r.objectiveRow) == now) {
        r.cycling = true;
        r.repeatsStep = step;
        return;
      }
    }
  }

  void primalStep(LpReport& r) {
    const int o = r.objectiveRow;
    const int c = r.rhsColumn;
    std::vector<int> candidates;
    for (int j = 1; j <= report.columns; ++j) {
      if (j != c && improving(j)) candidates.push_back(j);
    }
    if (candidates.empty()) {
      r.status = LpStatus::Optimal;
      r.reason = std::string("no column improves the objective (every reduced cost ") +
                 (options.sense == Sense::Maximize ? ">= 0" : "<= 0") + ")";
      return;
    }
    // The candidates stand in column order, which is also Bland's order, so the first one serves
    // both Bland and First.
    int entering = candidates.front();
    if (options.rule == AssistRule::Dantzig) {
      for (const int j : candidates) {
        const T a = A::magnitude(at(o, j));
        const T best = A::magnitude(at(o, entering));
        const std::string what = "the reduced costs of columns " + std::to_string(entering) + " and " +
                                 std::to_string(j);
        // The candidates all have the improving sign, so comparing magnitudes finds the steepest.
        // Equal costs keep the earlier column.
        if (j != entering && !A::same(a, best, report.toleranceNotes, what) && a > best) entering = j;
      }
    }
    r.entering = entering;
    std::vector<int> rows;
    for (int i = 1; i <= report.rows; ++i) {
      // Only a positive cell limits the entering variable, since only there does the row's basic
      // variable fall as it grows. A right-hand side of 6 over a cell of 3 allows growth up to 2.
      if (i == o || signAt(i, entering) <= 0) continue;
      r.ratios.push_back({i, A::value(at(i, c) / at(i, entering))});
      rows.push_back(i);
    }
    // linearProgram() comes here only when no right-hand side is negative, so the current solution
    // is feasible and the variable can grow without limit from it.
    if (rows.empty()) {
      r.status = LpStatus::Unbounded;
      r.reason = "column " + std::to_string(entering) + " (" + report.columnLabels[entering - 1] +
                 ") improves the objective and has no positive entry: the objective is unbounded";
      return;
    }
    std::vector<T> ratio;
    for (const int i : rows) ratio.push_back(at(i, c) / at(i, entering));
    T minimum = ratio.front();
    // The minimum is found by plain comparison and the ties around it by the tolerance afterwards,
    // so a row a hair above the minimum can still be tied and be picked by tieBreak().
    for (const T& x : ratio) minimum = std::min(minimum, x);
    std::vector<int> tied;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const std::string what = "the ratios of row " + std::to_string(rows[k]) + " and the minimum";
      if (A::same(ratio[k], minimum, report.toleranceNotes, what)) tied.push_back(rows[k]);
    }
    r.leaving = tieBreak(tied);
    if (tied.size() > 1) {
      r.tie = true;
      r.tiedRows = tied;
    }
    // A least ratio of zero means the pivot changes the basis but not the objective value, the
    // situation in which a run can cycle.
    r.degenerate = sign(minimum, "the minimum ratio") == 0;
    r.status = LpStatus::Continue;
    r.reason = "column " + std::to_string(entering) + " (" + report.columnLabels[entering - 1] +
               ") improves the objective; row " + std::to_string(*r.leaving) + " has the least ratio";
  }

  // A negative right-hand side: the basic solution is infeasible. The dual
  // ratio test: the leaving row by the rule among the negative ones, the
  // entering column among its negative cells by the least |reduced cost /
  // cell|.
  void dualStep(LpReport& r, const std::vector<int>& negative) {
    const int o = r.objectiveRow;
    const int c = r.rhsColumn;
    // Set before the test and kept on both ways out: the status describes the present solution,
    // while the reason and the entering column tell whether a pivot can mend it.
    r.status = LpStatus::Infeasible;
    int leaving = negative.front();
    if (options.rule == AssistRule::Bland) {
      leaving = tieBreak(negative);
    } else if (options.rule == AssistRule::Dantzig) {
      for (const int i : negative) {
        // Dantzig takes the most negative right-hand side; the strict comparison keeps the upper
        // row when two are equal.
        if (at(i, c) < at(leaving, c)) leaving = i;
      }
    }
    r.leaving = leaving;
    std::vector<int> columns;
    std::vector<T> ratio;
    for (int j = 1; j <= report.columns; ++j) {
      // Only a negative cell can turn the row's right-hand side positive: -4 divided by the pivot
      // -2 becomes 2.
      if (j == c || signAt(leaving, j) >= 0) continue;
      columns.push_back(j);
      ratio.push_back(A::magnitude(at(o, j) / at(leaving, j)));
      r.dualRatios.push_back({j, A::value(ratio.back())});
    }
    // The row would need a sum of non-negative terms to equal a negative number, which no
    // non-negative variables can do.
    if (columns.empty()) {
      r.reason = "row " + std::to_string(leaving) + " has a negative right-hand side and no negative cell: "
                 "no feasible solution";
      return;
    }
    T minimum = ratio.front();
    for (const T& x : ratio) minimum = std::min(minimum, x);
    std::vector<int> tied;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const std::string what = "the dual ratios of column " + std::to_string(columns[k]) + " and the minimum";
      if (A::same(ratio[k], minimum, report.toleranceNotes, what)) tied.push_back(columns[k]);
    }
    r.entering = tied.front();  // the lowest column, which is also Bland's lowest index
    if (tied.size() > 1) {
      r.tie = true;
      r.tiedRows = tied;
    }
    r.reason = "row " + std::to_string(leaving) + " has a negative right-hand side: the basic solution is "
               "infeasible, and the dual ratio test offers its pivot";
  }

  void analyse() {
    const RecordedTableau& tableau = tableauAt(run, report.step);
    report.rows = tableau.rowCount;
    report.columns = tableau.columnCount;
    // The labels go into the report before anything is computed, because cellName() and the label
    // searches read them from there.
    report.rowLabels = tableau.rowLabels;
    report.columnLabels = tableau.columnLabels;
    for (int i = 1; i <= report.rows; ++i) {
      if (isELabel(report.rowLabels[i - 1])) report.eRows.push_back(i);
    }
    cells = gridOf<A>(tableau);
    // lp is tested first, so system has no effect when both are set.
    if (options.lp) {
      linearProgram();
    } else {
      // Column b would be the only column, leaving pivotColumns at 0 and no unknown to solve for.
      if (options.system && report.columns < 2) {
        raiseUnusable("a system needs a column of b and one of coefficients: the tableau has one column");
      }
      basisExchange();
    }
  }
};

}  // namespace

AssistReport assist(const RunRecord& run, int step, const AssistOptions& options) {
  // Converted to int so that a negative step compares as negative; against the unsigned size it
  // would become a huge number. A run of 3 steps accepts 0 to 3.
  const int steps = static_cast<int>(run.steps.size());
  if (step < 0 || step > steps) {
    raiseUnusable("step " + std::to_string(step) + " is beyond the run's " + std::to_string(steps) + " step(s)");
  }
  AssistReport report;
  report.step = step;
  report.steps = steps;
  report.arithmetic = run.arithmetic;
  if (run.arithmetic == ArithmeticMode::Rational) {
    Analysis<RationalArithmetic>{run, options, report, {}, {}}.analyse();
  } else {
    Analysis<DecimalArithmetic>{run, options, report, {}, {}}.analyse();
  }
  return report;
}

}  // namespace kvadrix5
