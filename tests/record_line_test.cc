// The run as data: the model taken from a tableau, and the record's JSON
// lines with the shortest texts of their doubles.
#include "record/record_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "core/big_integer.h"
#include "record/run_record.h"
#include "tests/output_test_text.h"

namespace kvadrix5 {
namespace {

using testing::enteredExample;
using testing::firstStepExample;

// The texts Python's repr gives these doubles: shortest, fixed-point from
// 1e-4 to below 1e16, ".0" after an integral value, an exponent of at least
// two digits.
TEST(ShortestDoubleText, IsThePythonReprOfTheDouble) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {-1.75, "-1.75"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123456.5, "123456.5"},
      {0.0001, "0.0001"},
      {0.000123, "0.000123"},
      {0.00001, "1e-05"},
      {1.5e-5, "1.5e-05"},
      {1e15, "1000000000000000.0"},
      {1234567890123456.0, "1234567890123456.0"},
      {1e16, "1e+16"},
      {1180591620717411303424.0, "1.1805916207174113e+21"},  // 2^70
      {1e300, "1e+300"},
      {-2.5e-300, "-2.5e-300"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {DBL_MIN, "2.2250738585072014e-308"},
      {5e-324, "5e-324"},  // the smallest subnormal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shortestDoubleText(c.value), c.text);
    EXPECT_EQ(shortestDoubleTextBySnprintf(c.value), c.text);
  }
}

std::size_t significantDigits(const std::string& text) {
  std::string digits;
  for (const char c : text.substr(0, text.find('e'))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  const std::size_t last = digits.find_last_not_of('0');
  return last - first + 1;
}

// Any finite double, normal or subnormal, of either sign: both texts read
// back to the same bits, and the fallback takes at most one digit more.
TEST(ShortestDoubleText, EveryDoubleReadsBackExactly) {
  std::mt19937_64 random(20261225);
  int tried = 0;
  while (tried < 200000) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    ++tried;
    const std::string shortest = shortestDoubleText(value);
    const std::string fallback = shortestDoubleTextBySnprintf(value);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(std::strtod(shortest.c_str(), nullptr)),
              std::bit_cast<std::uint64_t>(value))
        << shortest;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(std::strtod(fallback.c_str(), nullptr)),
              std::bit_cast<std::uint64_t>(value))
        << fallback;
    ASSERT_LE(significantDigits(fallback), significantDigits(shortest) + 1) << fallback << " " << shortest;
    ASSERT_TRUE(shortest.find_first_of(".e") != std::string::npos) << shortest;
  }
}

TEST(RecordedFraction, IsReducedWithTheSignOnTheNumerator) {
  const struct {
    std::int64_t numerator, denominator, reducedNumerator, reducedDenominator;
  } cases[] = {
      {2, 4, 1, 2},
      {-7, -2, 7, 2},
      {7, -2, -7, 2},
      {0, -7, 0, 1},
      {0, 5, 0, 1},
      {6, 6, 1, 1},
      {100, 75, 4, 3},
      {-9, 3, -3, 1},
      {3, -2147483648LL, -3, 2147483648LL},
      {-2147483648LL, -1, 2147483648LL, 1},
      {-2147483648LL, 2, -1073741824, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
    const RecordedCell cell = recordedFraction(c.numerator, c.denominator);
    EXPECT_EQ(cell.numerator, c.reducedNumerator);
    EXPECT_EQ(cell.denominator, c.reducedDenominator);
  }
}

TEST(RecordedTableau, HoldsTheBlockWithLabelsWithoutPadding) {
  Tableau tableau = enteredExample();
  tableau.numerators[1][2] = 2;
  tableau.denominators[1][2] = -4;
  const RecordedTableau decimal = recordedTableau(tableau, ArithmeticMode::Decimal);
  EXPECT_EQ(decimal.rowCount, 2);
  EXPECT_EQ(decimal.columnCount, 3);
  EXPECT_EQ(decimal.rowLabels, (std::vector<std::string>{"e1", "e2"}));
  EXPECT_EQ(decimal.columnLabels, (std::vector<std::string>{"A1", "A2", "A3"}));
  ASSERT_EQ(decimal.cells.size(), 6u);
  EXPECT_EQ(decimal.at(1, 3).decimal, -3.5);
  EXPECT_EQ(decimal.at(2, 2).decimal, 0.125);

  const RecordedTableau rational = recordedTableau(tableau, ArithmeticMode::Rational);
  EXPECT_EQ(rational.at(1, 2), recordedFraction(-1, 2));
  EXPECT_EQ(rational.at(1, 3), recordedFraction(-7, 2));
  EXPECT_EQ(rational.at(2, 2), recordedFraction(1, 8));

  // The shown block: a count of 0 or below shows nothing, labels included.
  tableau.rowCount = -3;
  const RecordedTableau empty = recordedTableau(tableau, ArithmeticMode::Decimal);
  EXPECT_EQ(empty.rowCount, 0);
  EXPECT_EQ(empty.columnCount, 3);
  EXPECT_TRUE(empty.rowLabels.empty());
  EXPECT_EQ(empty.columnLabels.size(), 3u);
  EXPECT_TRUE(empty.cells.empty());

  Tableau wide;
  resetTableau(wide);
  buildLabels(wide);
  wide.rowCount = 12;
  wide.columnCount = 1;
  EXPECT_EQ(recordedTableau(wide, ArithmeticMode::Decimal).rowLabels.back(), "e12");
}

TEST(RecordedPivot, TakesTheLabelsBeforeTheStep) {
  const Tableau before = firstStepExample();
  const RecordedPivot pivot = recordedPivot(before, 2, 3);
  EXPECT_EQ(pivot, (RecordedPivot{2, 3, "e2", "A3"}));
  EXPECT_EQ(recordedPivot(before, 1, 2), (RecordedPivot{1, 2, "A1", "A2"}));
}

TEST(RecordLine, EnteredTableauInDecimalArithmetic) {
  Tableau tableau = enteredExample();
  tableau.decimalCells[2][1] = -0.0;
  tableau.decimalCells[1][2] = 0.1;
  EXPECT_EQ(enteredTableauLine(ArithmeticMode::Decimal, recordedTableau(tableau, ArithmeticMode::Decimal)),
            "{\"format\":\"kvadrix5-record\",\"version\":1,\"arithmetic\":\"decimal\",\"step\":0,"
            "\"rows\":2,\"columns\":3,\"rowLabels\":[\"e1\",\"e2\"],\"columnLabels\":[\"A1\",\"A2\",\"A3\"],"
            "\"cells\":[[2.0,0.1,-3.5],[-0.0,0.125,10.0]]}");
}

TEST(RecordLine, StepInRationalArithmeticNamesThePivotWithItsLabelsBefore) {
  const RecordedStep step{RecordedPivot{1, 1, "e1", "A1"},
                          recordedTableau(firstStepExample(), ArithmeticMode::Rational)};
  EXPECT_EQ(stepLine(ArithmeticMode::Rational, 1, step),
            "{\"format\":\"kvadrix5-record\",\"version\":1,\"arithmetic\":\"rational\",\"step\":1,"
            "\"pivot\":{\"row\":1,\"column\":1,\"rowLabel\":\"e1\",\"columnLabel\":\"A1\"},"
            "\"rows\":2,\"columns\":3,\"rowLabels\":[\"A1\",\"e2\"],\"columnLabels\":[\"A1\",\"A2\",\"A3\"],"
            "\"cells\":[[[1,1],[1,2],[-7,4]],[[0,1],[-3,8],[47,4]]]}");
}

// Integers beyond 64 bits are reduced like any and written whole: JSON
// numbers have no bound. Those that reduce into 64 bits are the plain
// fields again.
TEST(RecordLine, IntegersBeyond64BitsAreWrittenInFull) {
  Tableau tableau = enteredExample();
  const BigInt twoTo70 = BigInt(1) << 70;
  tableau.numerators[1][1] = integerOf(-twoTo70 * 3);  // over 2^70 * 6: -1/2
  tableau.denominators[1][1] = integerOf(twoTo70 * 6);
  tableau.numerators[1][2] = integerOf(twoTo70 * 3);   // over -2^69: -6
  tableau.denominators[1][2] = integerOf(-twoTo70 / 2);
  tableau.numerators[1][3] = integerOf(twoTo70 + 1);  // over -2: -(2^70 + 1)/2
  tableau.denominators[1][3] = -2;
  tableau.numerators[2][1] = 7;  // 7 / 2^140
  tableau.denominators[2][1] = integerOf(twoTo70 * twoTo70);
  const RecordedTableau recorded = recordedTableau(tableau, ArithmeticMode::Rational);
  EXPECT_EQ(recorded.at(1, 1), recordedFraction(-1, 2));
  EXPECT_EQ(recorded.at(1, 2), recordedFraction(-6, 1));
  const std::string line = enteredTableauLine(ArithmeticMode::Rational, recorded);
  EXPECT_NE(line.find("\"cells\":[[[-1,2],[-6,1],[-1180591620717411303425,2]],"
                      "[[7,1393796574908163946345982392040522594123776],[1,8],[10,1]]]}"),
            std::string::npos)
      << line;
}

TEST(RecordLine, AnEmptyBlockHasEmptyLists) {
  Tableau tableau = enteredExample();
  tableau.columnCount = 0;
  EXPECT_EQ(enteredTableauLine(ArithmeticMode::Decimal, recordedTableau(tableau, ArithmeticMode::Decimal)),
            "{\"format\":\"kvadrix5-record\",\"version\":1,\"arithmetic\":\"decimal\",\"step\":0,"
            "\"rows\":2,\"columns\":0,\"rowLabels\":[\"e1\",\"e2\"],\"columnLabels\":[],\"cells\":[[],[]]}");
}

TEST(RunRecorder, KeepsTheRunInOrder) {
  RunRecorder recorder;
  RunObserver& observer = recorder;
  const Tableau entered = enteredExample();
  observer.enteredTableau(ArithmeticMode::Rational, entered);
  observer.stepTaken(recordedPivot(entered, 1, 1), firstStepExample());
  const RunRecord& record = recorder.record;
  EXPECT_EQ(recorder.tableaux, 2);
  EXPECT_EQ(record.arithmetic, ArithmeticMode::Rational);
  EXPECT_EQ(record.decimalsKnown, -1);
  EXPECT_EQ(record.entered, recordedTableau(entered, ArithmeticMode::Rational));
  ASSERT_EQ(record.steps.size(), 1u);
  EXPECT_EQ(record.steps[0].pivot, (RecordedPivot{1, 1, "e1", "A1"}));
  EXPECT_EQ(record.steps[0].after.at(2, 3), recordedFraction(47, 4));
}

}  // namespace
}  // namespace kvadrix5
