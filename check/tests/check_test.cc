// A student's tableau against the run's: the reading of the data-file
// format and the comparison, in tables of cases.
#include "check/check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "run/exact_number.h"
#include "run/student_tableau.h"
#include "run/tests/example_runs.h"
#include "run/unusable.h"

namespace kvadrix5 {
namespace {

using testing::decimalExample;
using testing::rationalExample;

// The report, "status N" for an outcome, or the message of unusable input.
struct Checked {
  std::string report;
  // -1 is none of the values checked() hands out, so a result left unfilled matches no expected
  // status.
  int status = -1;
};

// Takes the text all the way to the report: it is read with the run's own arithmetic, then
// compared with the tableau after step. Both calls stand inside the try, so a refusal by the
// reading and one by the comparison come back alike, as the message with status 2. Otherwise the
// status is 0 for agreement and 1 for a difference.
Checked checked(const RunRecord& run, int step, std::string_view mine, CheckOptions options = {}) {
  try {
    const CheckOutcome outcome = checkStep(run, step, readStudentTableau(mine, run.arithmetic), options);
    return {outcome.report, outcome.agrees ? 0 : 1};
  } catch (const UnusableInput& unusable) {
    return {unusable.message, 2};
  }
}

// By default the tolerance is 0.00005, half a unit of the fourth decimal, and a distance of
// exactly that much still agrees. The report repeats the student's number as typed, with all its
// digits, but gives the run's with four decimals.
TEST(Check, DecimalCellsAgreeWithinHalfAUnitOfTheLastDecimalShown) {
  // After step 1 of the example: 1 0.5 -1.75 / 0 -0.375 11.75.
  CheckOptions two;
  // Two decimals widen the tolerance to 0.005. -0.38 lies exactly 0.005 from -0.375, so the text
  // that differs under the default options agrees under these.
  two.decimals = 2;
  const struct {
    std::string mine;
    CheckOptions options;
    std::string report;
    int status;
  } cases[] = {
      {"2\n3\n1 0.5 -1.75\n0 -0.375 11.75\n", {}, "all 2 \u00D7 3 cells agree\n", 0},
      // Written as the transcript shows them, labels and bars included.
      {"2\n3\n A1|    1.0000     0.5000    -1.7500 \n e2|    0.0000    -0.3750    11.7500 \n", {},
       "all 2 \u00D7 3 cells agree\n", 0},
      {"2\n3\n1 0.5 -1.75\n0 -0.375 11.7\n", {},
       "e2/A3 (2, 3): yours 11.7, the run's 11.7500\n1 of the 2 \u00D7 3 cells differs\n", 1},
      // -0.375 is exactly 0.00005 from -0.37505 and from -0.37495: both agree.
      {"2\n3\n1 0.5 -1.75\n0 -0.37505 11.75\n", {}, "all 2 \u00D7 3 cells agree\n", 0},
      {"2\n3\n1 0.5 -1.75\n0 -0.37495 11.75\n", {}, "all 2 \u00D7 3 cells agree\n", 0},
      // A hair beyond the half unit differs.
      {"2\n3\n1 0.5 -1.75\n0 -0.3750500000000000001 11.75\n", {},
       "e2/A2 (2, 2): yours -0.3750500000000000001, the run's -0.3750\n1 of the 2 \u00D7 3 cells differs\n", 1},
      {"2\n3\n1 0.5 -1.75\n0 -0.38 11.75\n", {},
       "e2/A2 (2, 2): yours -0.38, the run's -0.3750\n1 of the 2 \u00D7 3 cells differs\n", 1},
      {"2\n3\n1 0.5 -1.75\n0 -0.38 11.75\n", two, "all 2 \u00D7 3 cells agree\n", 0},
      // -0.0 is 0; a remark after a count and after a row; a row over two lines.
      {"2 rows\n3 columns\n1 0.5 -1.75 first row\n-0.0 -0.375\n11.75\n", {}, "all 2 \u00D7 3 cells agree\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mine);
    const Checked result = checked(decimalExample(), 1, c.mine, c.options);
    EXPECT_EQ(result.report, c.report);
    EXPECT_EQ(result.status, c.status);
  }
}

TEST(Check, AValueReadBackFromATranscriptIsItsFourDecimals) {
  // 0.1 as a double lies a little above 0.1; read from a transcript it is
  // the text "0.1000", and 0.10005 is then exactly half a unit away.
  RunRecord run = decimalExample();
  // Only the entered tableau is changed, so the checks below look at step 0; the other five
  // numbers of mine repeat the entered ones.
  run.entered.cells[0].decimal = 0.1;
  const std::string mine = "2\n3\n0.10005 1 -3.5\n1 0.125 10\n";
  run.decimalsKnown = 4;
  EXPECT_EQ(checked(run, 0, mine).status, 0);
  CheckOptions five;
  // One decimal more than decimalsKnown: the fifth was never in the transcript, so the answer is
  // this message and not a list of cells.
  five.decimals = 5;
  EXPECT_EQ(checked(run, 0, mine, five).report, "a transcript holds 4 decimals, not 5");
}

// Fractions are compared by value and not by spelling: 2/4 is 1/2, -14/8 is -7/4, 0/5 is 0, and
// 3/-8 has its sign below the bar. The report gives the student's value as written beside the
// run's fraction.
TEST(Check, RationalCellsAgreeWhenEqualAsFractions) {
  // After step 1: 1 1/2 -7/4 / 0 -3/8 47/4.
  const struct {
    std::string mine;
    std::string report;
    int status;
  } cases[] = {
      {"2\n3\n1 2/4 -14/8\n0/5 3/-8 47/4\n", "all 2 \u00D7 3 cells agree\n", 0},
      {"2\n3\n1 1/2 -7/4\n0 3/8 47/4\n",
       "e2/A2 (2, 2): yours 3/8, the run's -3/8\n1 of the 2 \u00D7 3 cells differs\n", 1},
      {"2\n3\n1 1/2 -7/4\n0 -3/8 11\n", "e2/A3 (2, 3): yours 11, the run's 47/4\n1 of the 2 \u00D7 3 cells differs\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mine);
    const Checked result = checked(rationalExample(), 1, c.mine);
    EXPECT_EQ(result.report, c.report);
    EXPECT_EQ(result.status, c.status);
  }
}

TEST(Check, RowsInAnotherOrderAreMatchedByLabelWhenAsked) {
  CheckOptions anyOrder;
  anyOrder.anyRowOrder = true;
  // The run's two rows after step 1, exchanged. Matched by label they agree in full; matched by
  // position nothing does.
  const std::string swapped = "2\n3\ne2 0 -0.375 11.75\nA1 1 0.5 -1.75\n";
  EXPECT_EQ(checked(decimalExample(), 1, swapped, anyOrder).report, "all 2 \u00D7 3 cells agree\n");
  const Checked inOrder = checked(decimalExample(), 1, swapped);
  EXPECT_EQ(inOrder.status, 1);
  // The start of the report fixes its order: the line about a row's label comes before the lines
  // about that row's cells.
  EXPECT_TRUE(inOrder.report.starts_with("row 1: yours is labelled e2, the run's A1\n"
                                         "A1/A1 (1, 1): yours 0, the run's 1.0000\n"))
      << inOrder.report;
  // Row 1 sets 0, -0.375, 11.75 against 1, 0.5, -1.75, and row 2 the reverse, which makes six
  // cells. Labels are counted apart from cells.
  EXPECT_TRUE(inOrder.report.ends_with("6 of the 2 \u00D7 3 cells differ, and 2 row labels differ\n"));
  EXPECT_EQ(checked(decimalExample(), 1, "2\n3\ne1 1 0.5 -1.75\ne2 0 -0.375 11.75\n", anyOrder).report,
            "row 1 (A1): none of your rows is labelled A1\n"
            "your row e1 (line 3): the run has no row labelled e1\n"
            "3 of the 2 \u00D7 3 cells differ, and 2 row labels differ\n");
}

TEST(Check, TheDifferingCellsAreGivenByPositionAsTheReportCountsThem) {
  using Cells = std::vector<std::pair<int, int>>;
  // Calls checkStep directly, since the positions are wanted and not the report. Nothing is caught
  // here, so the texts given must be usable ones. Rows and columns count from 1.
  const auto differing = [](const RunRecord& run, std::string_view mine, CheckOptions options = {}) {
    Cells cells;
    for (const CheckedCell& cell : checkStep(run, 1, readStudentTableau(mine, run.arithmetic), options).differing) {
      cells.emplace_back(cell.row, cell.column);
    }
    return cells;
  };
  EXPECT_EQ(differing(decimalExample(), "2\n3\n1 0.5 -1.75\n0 -0.375 11.75\n"), Cells{});
  // Both cells are 0.05 off, far more than the tolerance, and they are expected in row order.
  EXPECT_EQ(differing(decimalExample(), "2\n3\n1 0.5 -1.7\n0 -0.375 11.7\n"), (Cells{{1, 3}, {2, 3}}));
  // A row of the run that yours lacks, matched by label: all its cells.
  CheckOptions anyOrder;
  anyOrder.anyRowOrder = true;
  // Only rows of the run give positions: the student's unmatched e1 adds none.
  EXPECT_EQ(differing(decimalExample(), "2\n3\ne1 1 0.5 -1.75\ne2 0 -0.375 11.75\n", anyOrder),
            (Cells{{1, 1}, {1, 2}, {1, 3}}));
}

TEST(Check, InputThatCannotBeComparedIsUnusable) {
  CheckOptions anyOrder;
  anyOrder.anyRowOrder = true;
  const struct {
    const char* what;
    int step;
    std::string mine;
    CheckOptions options;
    std::string message;
  } cases[] = {
      {"wrong counts", 1, "3\n3\n1 0.5 -1.75\n0 -0.375 11.75\n0 0 0\n", {},
       "yours is 3 \u00D7 3, the tableau after step 1 2 \u00D7 3"},
      {"a step the run has not", 2, "2\n3\n1 2 3\n4 5 6\n", {}, "there is no step 2: the run has steps 0 to 1"},
      {"a count that is no count", 0, "two\n3\n", {}, "line 1: the row count must be 0 to 30, not 'two'"},
      {"a count beyond 30", 0, "2\n31\n", {}, "line 2: the column count must be 0 to 30, not '31'"},
      {"no counts", 0, "\n\n", {}, "the row count is missing"},
      {"a decimal comma", 0, "2\n3\n2 1 -3,5\n1 0.125 10\n", {}, "line 3: '-3,5' is not a decimal number"},
      {"a value too large", 0, "2\n3\n2 1 1e999\n1 0.125 10\n", {}, "line 3: '1e999' is not a decimal number"},
      {"an exponent beyond the check's", 0, "2\n3\n2 1 -3.5\n1 0.125 1e-1001\n", {},
       "line 4: '1e-1001' has more digits or a larger exponent than 1000"},
      {"a text that ends early", 0, "2\n3\n2 1 -3.5\n1 0.125\n", {},
       "the text ends before row 2, column 3 of the counts given"},
      {"more rows than counted", 0, "2\n3\n2 1 -3.5\n1 0.125 10\n7 7 7\n", {},
       "line 5: more than the 2 rows of 3 values the counts give"},
      {"a row without its label", 1, "2\n3\nA1 1 0.5 -1.75\n0 -0.375 11.75\n", anyOrder,
       "line 4: a row without its label; --any-row-order matches rows by label"},
      {"one label twice", 1, "2\n3\nA1 1 0.5 -1.75\nA1 0 -0.375 11.75\n", anyOrder,
       "line 4: a second row labelled A1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked result = checked(decimalExample(), c.step, c.mine, c.options);
    EXPECT_EQ(result.report, c.message);
    // Status 2 keeps input that could not be compared apart from a tableau that was compared and
    // differs, which is 1.
    EXPECT_EQ(result.status, 2);
  }
  // The run's arithmetic decides how a number may be written: -3.5 is taken in the decimal cases
  // above but refused here, although it equals -7/2.
  EXPECT_EQ(checked(rationalExample(), 0, "2\n3\n2 1 -7/0\n1 1/8 10\n").report,
            "line 3: '-7/0' is not a whole number or a fraction p/q with q not 0");
  EXPECT_EQ(checked(rationalExample(), 0, "2\n3\n2 1 -3.5\n1 1/8 10\n").report,
            "line 3: '-3.5' is not a whole number or a fraction p/q with q not 0");
}

TEST(ExactNumber, ComparesDoublesAndDecimalTextsWithoutRounding) {
  // A text that cannot be read is recorded as a failure with its wording, but the value is
  // returned all the same and the test goes on.
  const auto text = [](std::string_view written) {
    ExactNumber value;
    EXPECT_TRUE(exactOf(written, value)) << written;
    return value;
  };
  // The double 0.1 is 0.1000000000000000055511151231257827...
  EXPECT_FALSE(withinTolerance(exactOf(0.1), text("0.1"), text("5e-18")));
  // The distance is about 5.55e-18, which lies between the two tolerances: beyond 5e-18 and within
  // 6e-18.
  EXPECT_TRUE(withinTolerance(exactOf(0.1), text("0.1"), text("6e-18")));
  // A tolerance of 0 asks for equality, and negative zero must still count as 0.
  EXPECT_TRUE(withinTolerance(exactOf(-0.0), text("0"), text("0")));
  // No double equals 1e300. The nearest one is a whole number too, so the gap is at least 1, far
  // above the tolerance; comparing after rounding to double would hide it.
  EXPECT_FALSE(withinTolerance(exactOf(1e300), text("1e300"), halfUnit(17)));
  // The smallest positive double is about 4.94e-324, so the distance to -4.9e-324 is about
  // 9.84e-324, just inside 1e-323.
  EXPECT_TRUE(withinTolerance(exactOf(std::ldexp(1.0, -1074)), text("-4.9e-324"), text("1e-323")));
  // With opposite signs the distance is the sum, exactly 3. The bound itself is within the
  // tolerance, while 2.9999 below is too small.
  EXPECT_TRUE(withinTolerance(text("-1.5"), text("1.5e0"), text("3")));
  EXPECT_FALSE(withinTolerance(text("-1.5"), text("1.5e0"), text("2.9999")));
  ExactNumber value;
  // The exponent is one past the limit of 1000.
  EXPECT_FALSE(exactOf("1e1001", value));
  EXPECT_FALSE(exactOf("1,5", value));
}

}  // namespace
}  // namespace kvadrix5
