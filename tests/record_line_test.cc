// The run as data: the model taken from a tableau, and the record's JSON
// lines with the shortest texts of their doubles.
#include "record/record_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
  }
}

// The significant digits of a text, as a string without the point, the
// exponent or the zeros at either end.
std::string significantDigits(const std::string& text) {
  std::string digits;
  for (const char c : text.substr(0, text.find('e'))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  return digits.substr(first, digits.find_last_not_of('0') - first + 1);
}

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// The standard library's correctly rounded reading and writing of doubles:
// not every C library's strtod and printf round correctly (MinGW's does not
// at every exponent), and the texts are judged by them.
std::uint64_t bitsRead(const std::string& text) {
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
  return bitsOf(value);
}

// A text is the shortest when it reads back to the double's bits and no
// text of one digit fewer does. Which of those read back is decided
// independently of the program's routine: they lie on both sides of the
// value, so the ones nearest to it are the C library's correctly rounded
// text of that many digits, D × 10^e, and its neighbours (D ± 1) × 10^e.
void expectShortest(double value) {
  const std::string text = shortestDoubleText(value);
  ASSERT_EQ(bitsRead(text), bitsOf(value)) << text;
  const int fewer = static_cast<int>(significantDigits(text).size()) - 1;
  if (fewer == 0) return;
  char nearest[40] = {};
  std::to_chars(nearest, nearest + sizeof nearest - 1, std::fabs(value), std::chars_format::scientific, fewer - 1);
  std::string mantissa(nearest, std::strchr(nearest, 'e'));
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  const long long digits = std::stoll(mantissa);
  const int exponent = std::atoi(std::strchr(nearest, 'e') + 1) - (fewer - 1);
  for (const long long candidate : {digits - 1, digits, digits + 1}) {
    const std::string shorter = std::to_string(candidate) + "e" + std::to_string(exponent);
    ASSERT_NE(bitsRead(shorter), bitsOf(std::fabs(value)))
        << text << " but " << shorter << " reads back";
  }
}

// Any finite double, normal or subnormal, of either sign.
TEST(ShortestDoubleText, EveryDoubleReadsBackFromItsShortestText) {
  std::mt19937_64 random(20261225);
  int tried = 0;
  while (tried < 200000) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    ++tried;
    expectShortest(value);
    const std::string text = shortestDoubleText(value);
    ASSERT_TRUE(text.find_first_of(".e") != std::string::npos) << text;
  }
}

// Every power of two, subnormal to the largest: a 17-digit text reads back
// for many of them where 16 digits already do (2^-24 is
// 5.960464477539063e-08, not 5.9604644775390625e-08), and the integral ones
// below 2^53 take the integer path, the others the shortest digits.
TEST(ShortestDoubleText, EveryPowerOfTwoIsShortest) {
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    SCOPED_TRACE(exponent);
    expectShortest(std::ldexp(1.0, exponent));
    expectShortest(-std::ldexp(1.0, exponent));
  }
  EXPECT_EQ(shortestDoubleText(std::ldexp(1.0, -24)), "5.960464477539063e-08");
  EXPECT_EQ(shortestDoubleText(std::ldexp(1.0, 52)), "4503599627370496.0");
  EXPECT_EQ(shortestDoubleText(std::ldexp(1.0, 53)), "9007199254740992.0");
  EXPECT_EQ(shortestDoubleText(std::ldexp(1.0, 54)), "1.8014398509481984e+16");
}

// Python's repr of a double, laid out here from the standard library's
// shortest scientific text: the decimal exponent e of its first digit
// decides, fixed-point for -4 <= e < 16, else the exponent form.
std::string pythonRepr(double value) {
  char text[40] = {};
  char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  const std::string scientific(text, end);
  const bool negative = scientific[0] == '-';
  const std::size_t e = scientific.find('e');
  std::string digits = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::stoi(scientific.substr(e + 1));
  std::string laid;
  if (exponent < -4 || exponent >= 16) {
    laid = digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + "e" +
           (exponent < 0 ? "-" : "+") + (std::abs(exponent) < 10 ? "0" : "") + std::to_string(std::abs(exponent));
  } else if (exponent < 0) {
    laid = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
    laid = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0') + ".0";
  } else {
    laid = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
           digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return (negative ? "-" : "") + laid;
}

// Around the fixed-point range, where the layout changes: from 1e-7 to
// 1e18, of 1 to 17 significant digits, of either sign, integral or not, in
// the order of a run's cells (zeros and ones among them), so that no layout
// follows from the one before.
TEST(ShortestDoubleText, AroundTheFixedPointRangeIsThePythonRepr) {
  std::mt19937_64 random(852);
  std::uniform_int_distribution<int> digitCount(1, 17);
  std::uniform_int_distribution<int> exponent(-7, 18);
  std::uniform_int_distribution<int> kind(0, 3);
  for (int k = 0; k < 200000; ++k) {
    double value = 0.0;
    switch (kind(random)) {
      case 0:
        value = static_cast<double>(random() % 3);  // 0, 1, 2
        break;
      case 1:
        value = std::bit_cast<double>(random() >> 2 | 0x3E00000000000000u);  // 2^-31 to 2^65
        break;
      default: {
        const int count = digitCount(random);
        std::uint64_t significand = random() % 100000000000000000u;
        for (int d = count; d < 17; ++d) significand /= 10;
        value = std::stod(std::to_string(significand) + "e" + std::to_string(exponent(random) - count));
      }
    }
    if (random() & 1) value = -value;
    SCOPED_TRACE(pythonRepr(value));
    ASSERT_EQ(shortestDoubleText(value), pythonRepr(value));
  }
}

TEST(RecordedFraction, IsReducedWithTheSignOnTheNumerator) {
  // The fields are 64 bits wide because moving the sign can leave the 32-bit range: 3/-2147483648
  // becomes -3/2147483648, and -2147483648/-1 becomes 2147483648/1. A zero is 0/1 whatever its
  // denominator was.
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
  // Indices count from 1. The fraction 2/-4 is put in unreduced, so the expected -1/2 below shows
  // that taking the model also reduces and moves the sign.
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

  // The mode chooses which form of the same tableau is taken: cell (1, 3) was -3.5 above and is
  // -7/2 here.
  const RecordedTableau rational = recordedTableau(tableau, ArithmeticMode::Rational);
  EXPECT_EQ(rational.at(1, 2), recordedFraction(-1, 2));
  EXPECT_EQ(rational.at(1, 3), recordedFraction(-7, 2));
  EXPECT_EQ(rational.at(2, 2), recordedFraction(1, 8));

  // The shown block: a count of 0 or below shows nothing, labels included.
  tableau.rowCount = -3;
  // Each side is limited on its own: -3 rows become 0, yet the three columns keep their count and
  // labels.
  const RecordedTableau empty = recordedTableau(tableau, ArithmeticMode::Decimal);
  EXPECT_EQ(empty.rowCount, 0);
  EXPECT_EQ(empty.columnCount, 3);
  EXPECT_TRUE(empty.rowLabels.empty());
  EXPECT_EQ(empty.columnLabels.size(), 3u);
  EXPECT_TRUE(empty.cells.empty());

  Tableau wide;
  resetTableau(wide);
  buildLabels(wide);
  // The counts are set after the labels are built, so the label of row 12 must already be there;
  // it also checks a number of two digits.
  wide.rowCount = 12;
  wide.columnCount = 1;
  EXPECT_EQ(recordedTableau(wide, ArithmeticMode::Decimal).rowLabels.back(), "e12");
}

TEST(RecordedPivot, TakesTheLabelsBeforeTheStep) {
  const Tableau before = firstStepExample();
  const RecordedPivot pivot = recordedPivot(before, 2, 3);
  EXPECT_EQ(pivot, (RecordedPivot{2, 3, "e2", "A3"}));
  // Row 1 already carries A1 after the first step, so the label comes from the tableau given, not
  // from the row number. A caller must therefore take the pivot before the step replaces the row's
  // label.
  EXPECT_EQ(recordedPivot(before, 1, 2), (RecordedPivot{1, 2, "A1", "A2"}));
}

TEST(RecordLine, EnteredTableauInDecimalArithmetic) {
  Tableau tableau = enteredExample();
  // The negative zero must reach the line as -0.0, and 0.1 in its shortest text.
  tableau.decimalCells[2][1] = -0.0;
  tableau.decimalCells[1][2] = 0.1;
  EXPECT_EQ(enteredTableauLine(ArithmeticMode::Decimal, recordedTableau(tableau, ArithmeticMode::Decimal)),
            "{\"format\":\"kvadrix5-record\",\"version\":1,\"arithmetic\":\"decimal\",\"step\":0,"
            "\"rows\":2,\"columns\":3,\"rowLabels\":[\"e1\",\"e2\"],\"columnLabels\":[\"A1\",\"A2\",\"A3\"],"
            "\"cells\":[[2.0,0.1,-3.5],[-0.0,0.125,10.0]]}");
}

TEST(RecordLine, StepInRationalArithmeticNamesThePivotWithItsLabelsBefore) {
  // The pivot says e1 while the rowLabels of the same line already start with A1: the one is
  // before the step, the other after. Cells are [numerator, denominator] pairs, a zero being
  // [0,1].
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

// Without columns the rows remain, so cells holds one empty list per row, [[],[]], and not a bare
// [].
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
  // The pivot is taken from the entered tableau, since in the one after the step row 1 is no
  // longer e1.
  observer.stepTaken(recordedPivot(entered, 1, 1), firstStepExample());
  const RunRecord& record = recorder.record;
  // The entered tableau counts too, so one step makes two tableaux.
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
