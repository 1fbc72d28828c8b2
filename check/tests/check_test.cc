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
  int status = -1;
};

Checked checked(const RunRecord& run, int step, std::string_view mine, CheckOptions options = {}) {
  try {
    const CheckOutcome outcome = checkStep(run, step, readStudentTableau(mine, run.arithmetic), options);
    return {outcome.report, outcome.agrees ? 0 : 1};
  } catch (const UnusableInput& unusable) {
    return {unusable.message, 2};
  }
}

TEST(Check, DecimalCellsAgreeWithinHalfAUnitOfTheLastDecimalShown) {
  // After step 1 of the example: 1 0.5 -1.75 / 0 -0.375 11.75.
  CheckOptions two;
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
       "e2/A2 (2, 2): yours -0.38, the run's -0.3750\n1 of the 2 \u00D7 3 cells differs\n"
       "rounded to 2 decimals all cells agree (--decimals 2)\n",
       1},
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
  run.entered.cells[0].decimal = 0.1;
  const std::string mine = "2\n3\n0.10005 1 -3.5\n1 0.125 10\n";
  run.decimalsKnown = 4;
  EXPECT_EQ(checked(run, 0, mine).status, 0);
  CheckOptions five;
  five.decimals = 5;
  EXPECT_EQ(checked(run, 0, mine, five).report, "a transcript holds 4 decimals, not 5");
}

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
  const std::string swapped = "2\n3\ne2 0 -0.375 11.75\nA1 1 0.5 -1.75\n";
  EXPECT_EQ(checked(decimalExample(), 1, swapped, anyOrder).report, "all 2 \u00D7 3 cells agree\n");
  const Checked inOrder = checked(decimalExample(), 1, swapped);
  EXPECT_EQ(inOrder.status, 1);
  EXPECT_TRUE(inOrder.report.starts_with("row 1: yours is labelled e2, the run's A1\n"
                                         "A1/A1 (1, 1): yours 0, the run's 1.0000\n"))
      << inOrder.report;
  EXPECT_TRUE(inOrder.report.ends_with("6 of the 2 \u00D7 3 cells differ, and 2 row labels differ\n"
                                       "with --any-row-order all 2 \u00D7 3 cells agree\n"));
  EXPECT_EQ(checked(decimalExample(), 1, "2\n3\ne1 1 0.5 -1.75\ne2 0 -0.375 11.75\n", anyOrder).report,
            "row 1 (A1): none of your rows is labelled A1\n"
            "your row e1 (line 3): the run has no row labelled e1\n"
            "3 of the 2 \u00D7 3 cells differ, and 2 row labels differ\n");
}

TEST(Check, TheDifferingCellsAreGivenByPositionAsTheReportCountsThem) {
  using Cells = std::vector<std::pair<int, int>>;
  const auto differing = [](const RunRecord& run, std::string_view mine, CheckOptions options = {}) {
    Cells cells;
    for (const CheckedCell& cell : checkStep(run, 1, readStudentTableau(mine, run.arithmetic), options).differing) {
      cells.emplace_back(cell.row, cell.column);
    }
    return cells;
  };
  EXPECT_EQ(differing(decimalExample(), "2\n3\n1 0.5 -1.75\n0 -0.375 11.75\n"), Cells{});
  EXPECT_EQ(differing(decimalExample(), "2\n3\n1 0.5 -1.7\n0 -0.375 11.7\n"), (Cells{{1, 3}, {2, 3}}));
  // A row of the run that yours lacks, matched by label: all its cells.
  CheckOptions anyOrder;
  anyOrder.anyRowOrder = true;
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
       "yours is 3 \u00D7 3; the tableau after step 1 is 2 \u00D7 3"},
      {"a step the run has not", 2, "2\n3\n1 2 3\n4 5 6\n", {}, "there is no step 2: the run has steps 0 to 1"},
      {"a count that is no count", 0, "two\n3\n", {}, "line 1: the row count must be 0 to 30, not 'two'"},
      {"a count beyond 30", 0, "2\n31\n", {}, "line 2: the column count must be 0 to 30, not '31'"},
      {"no counts", 0, "\n\n", {}, "the row count is missing"},
      {"both counts on one line", 0, "2 3\n2 1 -3.5\n1 0.125 10\n", {},
       "line 1: the row count and the column count go on lines of their own, not '2 3'"},
      {"a decimal comma", 0, "2\n3\n2 1 -3,5\n1 0.125 10\n", {}, "line 3: '-3,5' is not a decimal number"},
      {"not a number", 0, "2\n3\nNaN 1 -3.5\n1 0.125 10\n", {}, "line 3: 'NaN' is not a number that a run holds"},
      {"infinity", 0, "2\n3\n2 1 -3.5\n1 -inf 10\n", {}, "line 4: '-inf' is not a number that a run holds"},
      // A control character inside a value, and a byte that is not UTF-8,
      // reach the message escaped; a long value is cut at 40 characters.
      {"a control character", 0, "2\n3\n2 1 -3\xC2\x9B" "5\xFF\n1 0.125 10\n", {},
       "line 3: '-3\\xc2\\x9b5\\xff' is not a decimal number"},
      {"a long value", 0, "2\n3\n2 1 " + std::string(100, 'x') + "\n1 0.125 10\n", {},
       "line 3: '" + std::string(40, 'x') + "...' is not a decimal number"},
      {"an exponent beyond the check's", 0, "2\n3\n2 1 -3.5\n1 0.125 1e-1001\n", {},
       "line 4: '1e-1001' has more digits or a larger exponent than 1000"},
      {"a text that ends early", 0, "2\n3\n2 1 -3.5\n1 0.125\n", {},
       "the text ends in row 2 (line 4), before its 3rd value of 3"},
      {"no second row", 0, "2\n3\n2 1 -3.5\n", {}, "the text ends before row 2 of the counts given"},
      {"a value too many", 0, "2\n3\ne1 2 1 -3.5 5\ne2 1 0.125 10\n", {},
       "line 3: row 1 has more than 3 values: '5' follows its last"},
      {"a value missing in a labelled row", 0, "2\n3\ne1 2 1 -3.5\ne2 1 0.125\n", {},
       "line 4: row 2 has 2 values, not 3"},
      {"more rows than counted", 0, "2\n3\n2 1 -3.5\n1 0.125 10\n7 7 7\n", {},
       "line 5: a 3rd row, where the counts give 2 rows of 3 values"},
      {"a row without its label", 1, "2\n3\nA1 1 0.5 -1.75\n0 -0.375 11.75\n", anyOrder,
       "line 4: a row without its label; --any-row-order matches rows by label"},
      {"one label twice", 1, "2\n3\nA1 1 0.5 -1.75\na1 0 -0.375 11.75\n", anyOrder,
       "line 4: a second row labelled a1"},

  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked result = checked(decimalExample(), c.step, c.mine, c.options);
    EXPECT_EQ(result.report, c.message);
    EXPECT_EQ(result.status, 2);
  }
  EXPECT_EQ(checked(rationalExample(), 0, "2\n3\n2 1 -7/0\n1 1/8 10\n").report,
            "line 3: '-7/0' is not a whole number or a fraction p/q with q not 0");
  EXPECT_EQ(checked(rationalExample(), 0, "2\n3\n2 1 -3.5\n1 1/8 10\n").report,
            "line 3: '-3.5' is not a whole number or a fraction p/q with q not 0");
}

// The slips students make, each with the report or refusal it earns.
TEST(Check, TellsTheUsualSlipsAndAgreesWithWhatTheRunShows) {
  // After step 1 of the example: A1 1 0.5 -1.75 / e2 0 -0.375 11.75.
  const struct {
    const char* what;
    std::string mine;
    std::string report;
    int status;
  } cases[] = {
      {"labels in another case", "2\n3\na1 1 0.5 -1.75\nE2 0 -0.375 11.75\n", "all 2 \u00D7 3 cells agree\n", 0},
      {"a blank inside a label", "2\n3\nA 1 1 0.5 -1.75\ne 2| 0 -0.375 11.75\n", "all 2 \u00D7 3 cells agree\n", 0},
      {"U+2212 and a byte order mark", "\xEF\xBB\xBF" "2\n3\n1 0.5 \u22121.75\n0 \u22120.375 11.75\n",
       "all 2 \u00D7 3 cells agree\n", 0},
      {"rows swapped", "2\n3\ne2 0 -0.375 11.75\nA1 1 0.5 -1.75\n",
       "row 1: yours is labelled e2, the run's A1\n"
       "A1/A1 (1, 1): yours 0, the run's 1.0000\n"
       "A1/A2 (1, 2): yours -0.375, the run's 0.5000\n"
       "A1/A3 (1, 3): yours 11.75, the run's -1.7500\n"
       "row 2: yours is labelled A1, the run's e2\n"
       "e2/A1 (2, 1): yours 1, the run's 0.0000\n"
       "e2/A2 (2, 2): yours 0.5, the run's -0.3750\n"
       "e2/A3 (2, 3): yours -1.75, the run's 11.7500\n"
       "6 of the 2 \u00D7 3 cells differ, and 2 row labels differ\n"
       "with --any-row-order all 2 \u00D7 3 cells agree\n",
       1},
      {"copied from the screen", "2\n3\nA1| 1.00 0.50 -1.75\ne2| 0.00 -0.38 11.75\n",
       "e2/A2 (2, 2): yours -0.38, the run's -0.3750\n1 of the 2 \u00D7 3 cells differs\n"
       "rounded to 2 decimals all cells agree (--decimals 2)\n",
       1},
      {"a long label, quoted at 40 characters", "2\n3\nA1 1 0.5 -1.75\n" + std::string(1000, 'x') + " 0 -0.375 11.75\n",
       "row 2: yours is labelled " + std::string(40, 'x') + "..., the run's e2\n"
       "0 of the 2 \u00D7 3 cells differ, and 1 row label differs\n",
       1},
      {"a value beyond the double range", "2\n3\n1 0.5 1e999\n0 -0.375 11.75\n",
       "A1/A3 (1, 3): yours 1e999, the run's -1.7500\n1 of the 2 \u00D7 3 cells differs\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked result = checked(decimalExample(), 1, c.mine);
    EXPECT_EQ(result.report, c.report);
    EXPECT_EQ(result.status, c.status);
  }
}

// The report in Hungarian, for a Hungarian course; refusals stay English.
TEST(Check, ReportsInHungarianOnRequest) {
  CheckOptions hungarian;
  hungarian.language = Language::Hungarian;
  EXPECT_EQ(checked(decimalExample(), 1, "2\n3\n1 0.5 -1.75\n0 -0.375 11.75\n", hungarian).report,
            "mind a(z) 2 \u00D7 3 cella egyezik\n");
  EXPECT_EQ(checked(decimalExample(), 1, "2\n3\ne2 0 -0.375 11.75\nA1 1 0.5 -1.75\n", hungarian).report,
            "1. sor: a ti\u00E9d c\u00EDmk\u00E9je e2, a fut\u00E1s\u00E9 A1\n"
            "A1/A1 (1, 1): a ti\u00E9d 0, a fut\u00E1s\u00E9 1.0000\n"
            "A1/A2 (1, 2): a ti\u00E9d -0.375, a fut\u00E1s\u00E9 0.5000\n"
            "A1/A3 (1, 3): a ti\u00E9d 11.75, a fut\u00E1s\u00E9 -1.7500\n"
            "2. sor: a ti\u00E9d c\u00EDmk\u00E9je A1, a fut\u00E1s\u00E9 e2\n"
            "e2/A1 (2, 1): a ti\u00E9d 1, a fut\u00E1s\u00E9 0.0000\n"
            "e2/A2 (2, 2): a ti\u00E9d 0.5, a fut\u00E1s\u00E9 -0.3750\n"
            "e2/A3 (2, 3): a ti\u00E9d -1.75, a fut\u00E1s\u00E9 11.7500\n"
            "a(z) 2 \u00D7 3 cell\u00E1b\u00F3l 6 elt\u00E9r, \u00E9s 2 sorc\u00EDmke elt\u00E9r\n"
            "--any-row-order mellett mind a(z) 2 \u00D7 3 cella egyezik\n");
}

// A text equal to the run's own text for the cell agrees, though it stands
// for another value than the double: 2^70 shows as 1180591620717411300000.0000
// (the digits past the 17th zero-filled), the largest doubles as 1.8E+0308.
TEST(Check, TheRunsOwnTextForACellAgrees) {
  RunRecord run;
  run.arithmetic = ArithmeticMode::Decimal;
  run.entered = testing::decimalTableau({"e1"}, {std::ldexp(1.0, 70), 1.7976931348623157e308, 2.0});
  EXPECT_EQ(checked(run, 0, "1\n3\n1180591620717411300000.0000 1.8E+0308 2\n").report, "all 1 \u00D7 3 cells agree\n");
  EXPECT_EQ(checked(run, 0, "1\n3\n1180591620717411300000.0001 1.8E+0308 2\n").status, 1);
  // Read back from a transcript, a positive scientific cell keeps the blank
  // of its sign in the transcript's text.
  RunRecord transcript = run;
  transcript.decimalsKnown = 4;
  transcript.entered = testing::decimalTableau({"e1"}, {3.0e38, -3.0e38, 2.0});
  transcript.entered.cells[0].shown = " 3.0E+0038";
  transcript.entered.cells[1].shown = "-3.0E+0038";
  transcript.entered.cells[2].shown = "    2.0000";
  EXPECT_EQ(checked(transcript, 0, "1\n3\n3.0E+0038 -3.0E+0038 2\n").report, "all 1 \u00D7 3 cells agree\n");
  EXPECT_EQ(checked(transcript, 0, "1\n3\n3.1E+0038 -3.0E+0038 2\n").status, 1);
}

// Rational rows as the transcript and the screen write them, and integers
// beyond 32 and 64 bits.
TEST(Check, RationalRowsInTheTranscriptsFormAndIntegersOfAnySize) {
  EXPECT_EQ(checked(rationalExample(), 1,
                    "2\n3\n A1|    1/    1     1/    2    -7/    4 \n e2|    0/    1    -3/    8    47/    4 \n")
                .report,
            "all 2 \u00D7 3 cells agree\n");
  EXPECT_EQ(checked(rationalExample(), 1, "2\n3\nA1|    1    1/2    -7/ 4\ne2|    0/    1    -3 /8    47/4\n").report,
            "all 2 \u00D7 3 cells agree\n");
  RunRecord run;
  run.arithmetic = ArithmeticMode::Rational;
  run.entered = testing::rationalTableau({"e1"}, {{2147483648, 1}, {1, 1}});
  // 10^30 + 1 over 3: the run's cell as the record would hold it.
  run.entered.cells[1].numerator = RecordedInteger("1000000000000000000000000000001");
  run.entered.cells[1].denominator = 3;
  EXPECT_EQ(checked(run, 0, "1\n2\n2147483648 2000000000000000000000000000002/6\n").report,
            "all 1 \u00D7 2 cells agree\n");
  // Leading zeros, which an octal reading would misread (010 is ten).
  EXPECT_EQ(checked(run, 0, "1\n2\n002147483648/0001 1000000000000000000000000000001/03\n").report,
            "all 1 \u00D7 2 cells agree\n");
  EXPECT_EQ(checked(run, 0, "1\n2\n-2147483648/-1 1000000000000000000000000000001/-3\n").report,
            "e1/A2 (1, 2): yours 1000000000000000000000000000001/-3, the run's "
            "1000000000000000000000000000001/3\n1 of the 1 \u00D7 2 cells differs\n");
}

TEST(ExactNumber, ComparesDoublesAndDecimalTextsWithoutRounding) {
  const auto text = [](std::string_view written) {
    ExactNumber value;
    EXPECT_TRUE(exactOf(written, value)) << written;
    return value;
  };
  // The double 0.1 is 0.1000000000000000055511151231257827...
  EXPECT_FALSE(withinTolerance(exactOf(0.1), text("0.1"), text("5e-18")));
  EXPECT_TRUE(withinTolerance(exactOf(0.1), text("0.1"), text("6e-18")));
  EXPECT_TRUE(withinTolerance(exactOf(-0.0), text("0"), text("0")));
  EXPECT_FALSE(withinTolerance(exactOf(1e300), text("1e300"), halfUnit(17)));
  EXPECT_TRUE(withinTolerance(exactOf(std::ldexp(1.0, -1074)), text("-4.9e-324"), text("1e-323")));
  EXPECT_TRUE(withinTolerance(text("-1.5"), text("1.5e0"), text("3")));
  EXPECT_FALSE(withinTolerance(text("-1.5"), text("1.5e0"), text("2.9999")));
  ExactNumber value;
  EXPECT_FALSE(exactOf("1e1001", value));
  EXPECT_FALSE(exactOf("1,5", value));
}

}  // namespace
}  // namespace kvadrix5
