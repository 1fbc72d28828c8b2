// The pivot assistant: what a tableau of a run allows next and what it
// says. For the basis exchange: the rows still labelled e, their admissible
// pivots and the one a rule picks, and once none is left the rank, the
// inverse, the determinant and the solution of a system where the layout
// allows them, each with its reason. For linear programming: the entering
// column, the ratio test, the leaving row and the flags of the step.
//
// Rational runs are analysed exactly (Boost's cpp_rational); decimal runs
// in the doubles the run holds, a cell within kZeroTolerance of zero counted
// as zero and two ratios within it (relatively) counted as tied, each such
// comparison named among the report's tolerance notes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "record/run_record.h"

namespace kvadrix5 {

using Exact = boost::multiprecision::cpp_rational;

// The display's zero tolerance: a decimal cell no larger in magnitude is
// shown, and here taken, as zero.
constexpr double kZeroTolerance = 1e-10;

enum class AssistRule { First, Largest, Dantzig, Bland };
enum class Sense { Maximize, Minimize };

// Where the LP's objective row and right-hand side stand: the first or the
// last row (column), or one named by its number, from 1.
struct Placement {
  enum Kind { First, Last, Numbered } kind = Last;
  int number = 0;
};

struct AssistOptions {
  bool lp = false;
  bool system = false;
  AssistRule rule = AssistRule::First;  // Dantzig is the default with lp
  Placement objective;
  Placement rhs;
  Sense sense = Sense::Maximize;
};

// A value of the run's arithmetic: `exact` in a rational run, `decimal` in
// a decimal one.
struct AssistValue {
  Exact exact;
  double decimal = 0.0;
};

struct Cell {
  int row = 0;  // from 1, as the dialog counts
  int column = 0;
};

struct Ratio {
  int row = 0;
  AssistValue ratio;
};

struct NamedValue {
  std::string label;
  AssistValue value;
};

enum class SystemKind { Unique, None, Family };

struct SystemSolution {
  SystemKind kind = SystemKind::Unique;
  std::vector<NamedValue> solution;  // the free variables at 0
  std::vector<std::string> free;
  // For a family: each basic variable as its row gives it, constant minus
  // each free variable times its cell: A1 = constant - sum(cell · free).
  struct Dependence {
    std::string label;
    AssistValue constant;
    std::vector<NamedValue> terms;  // the free variable's label and its cell
  };
  std::vector<Dependence> general;
};

enum class LpStatus { Continue, Optimal, Unbounded, Infeasible };

struct LpReport {
  int objectiveRow = 0;
  int rhsColumn = 0;
  std::optional<int> entering;
  std::vector<Ratio> ratios;      // the primal ratio test's, row by row
  std::vector<Ratio> dualRatios;  // infeasible: the dual test's, by column ("row" holds the column)
  std::optional<int> leaving;
  std::vector<int> tiedRows;      // the rows (or dual columns) at the minimum, when more than one
  LpStatus status = LpStatus::Continue;
  bool degenerate = false;
  bool tie = false;
  bool cycling = false;
  int repeatsStep = -1;           // cycling: the earlier step with the same basis
  std::vector<NamedValue> solution;
  AssistValue objective;
  std::string reason;             // why the status, in words
};

struct AssistReport {
  int step = 0;
  int steps = 0;
  ArithmeticMode arithmetic = ArithmeticMode::Decimal;
  int rows = 0;
  int columns = 0;
  std::vector<std::string> rowLabels;
  std::vector<std::string> columnLabels;
  std::vector<int> eRows;
  int pivotColumns = 0;          // admissible pivots are sought in columns 1..pivotColumns
  std::string pivotColumnsReason;
  std::vector<Cell> admissible;
  std::optional<Cell> suggested;
  std::optional<int> rank;
  std::string rankReason;
  std::optional<std::vector<std::vector<AssistValue>>> inverse;
  std::string inverseReason;
  std::optional<AssistValue> determinant;
  std::string determinantReason;
  bool systemAsked = false;
  std::optional<SystemSolution> system;
  std::string systemReason;
  std::optional<LpReport> lp;
  std::vector<std::string> toleranceNotes;  // decimal comparisons decided within the tolerance
};

// The report for the tableau after `step` (0: the entered one) of the run.
// A step beyond the run, or options the tableau cannot take (an LP with one
// row or one column, an objective row or right-hand side the tableau lacks
// or that has been a pivot's, a system of one column), raise UnusableInput.
AssistReport assist(const RunRecord& run, int step, const AssistOptions& options);

// The report as UTF-8 text, and as the one JSON object of the documented
// form (with its line end).
std::string reportText(const AssistReport& report, const AssistOptions& options);
std::string reportJson(const AssistReport& report);

// The report in one line of ASCII for a handout, under its tableau
// (kvadrix5-export --read-off): the rule's pivot, or once none is left the
// read-off; with lp the step's status. Decimal values have the given
// decimals, rounded as the exports round them.
std::string readOffLine(const AssistReport& report, const AssistOptions& options, int decimals);

}  // namespace kvadrix5
