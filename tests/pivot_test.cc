#include "core/pivot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "core/big_integer.h"
#include "core/failure.h"
#include "core/int128.h"
#include "core/tableau.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::failureOf;

constexpr auto kDecimal = ArithmeticMode::Decimal;
constexpr auto kRational = ArithmeticMode::Rational;

struct Fraction {
  Integer numerator;
  Integer denominator;
  bool operator==(const Fraction&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print the
// fractions when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Fraction& f) {
  return out << f.numerator << "/" << f.denominator;
}

using DecimalRows = std::vector<std::vector<double>>;
using RationalRows = std::vector<std::vector<Fraction>>;

// Both grids keep their reset values, 0.0 and 0/1, until a caller fills cells, so the builders
// below need to write only the grid they are about.
Tableau emptyTableau(std::size_t rows, std::size_t columns) {
  Tableau tableau;
  resetTableau(tableau);
  buildLabels(tableau);
  tableau.rowCount = static_cast<std::int32_t>(rows);
  tableau.columnCount = static_cast<std::int32_t>(columns);
  return tableau;
}

// The width comes from the first row, so there must be at least one row and none may be longer
// than the first. Indices shift by one: rows[0][0] lands in cell (1, 1).
Tableau decimalTableau(const DecimalRows& rows) {
  Tableau tableau = emptyTableau(rows.size(), rows[0].size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) tableau.decimalCells[i + 1][j + 1] = rows[i][j];
  }
  return tableau;
}

// Fractions go in exactly as written, with no reduction or change of sign, so a test can feed
// entries such as 2/-4 to the step.
Tableau rationalTableau(const RationalRows& rows) {
  Tableau tableau = emptyTableau(rows.size(), rows[0].size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      tableau.numerators[i + 1][j + 1] = rows[i][j].numerator;
      tableau.denominators[i + 1][j + 1] = rows[i][j].denominator;
    }
  }
  return tableau;
}

// Undoes the index shift of decimalTableau and reads just the block given by the counts; cells
// outside it are the business of expectOutsideBlockUntouched.
DecimalRows decimalRows(const Tableau& tableau) {
  DecimalRows rows(tableau.rowCount);
  for (int i = 1; i <= tableau.rowCount; ++i) {
    for (int j = 1; j <= tableau.columnCount; ++j) rows[i - 1].push_back(tableau.decimalCells[i][j]);
  }
  return rows;
}

// Reads numerator and denominator as stored, so a result left unreduced shows up as a mismatch.
RationalRows rationalRows(const Tableau& tableau) {
  RationalRows rows(tableau.rowCount);
  for (int i = 1; i <= tableau.rowCount; ++i) {
    for (int j = 1; j <= tableau.columnCount; ++j) {
      rows[i - 1].push_back({tableau.numerators[i][j], tableau.denominators[i][j]});
    }
  }
  return rows;
}

// Row 0, column 0 and everything beyond the block keep the reset values.
void expectOutsideBlockUntouched(const Tableau& tableau) {
  for (int i = 0; i <= kMaxDim; ++i) {
    for (int j = 0; j <= kMaxDim; ++j) {
      if (i >= 1 && i <= tableau.rowCount && j >= 1 && j <= tableau.columnCount) continue;
      // The sign bit is tested as well because -0.0 == 0.0 holds. A failed ASSERT leaves this
      // helper only; the calling test goes on, with the failure recorded.
      ASSERT_TRUE(tableau.decimalCells[i][j] == 0.0 && !std::signbit(tableau.decimalCells[i][j]) &&
                  tableau.numerators[i][j] == 0 && tableau.denominators[i][j] == 1)
          << "cell (" << i << ", " << j << ")";
    }
  }
}

// The reference normal form for the wide formula, kept apart from the code
// under test: 0/x -> 0/1, x/0 -> 1/0, the sign on the numerator, and
// Euclid's algorithm for the common factor. Both values lie below 2^126 in
// magnitude, as every product of four 32-bit values and every difference of
// two such products does.
void normalizeWide(Int128& numerator, Int128& denominator) {
  // This check precedes the one for a zero denominator, so 0/0 would come out as 0/1.
  if (numerator == 0) {
    denominator = 1;
    return;
  }
  if (denominator == 0) {
    numerator = 1;
    return;
  }
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  // Euclid's loop needs no ordering of the two values: if a is the smaller, the first pass merely
  // swaps them. For -6/4, (a, b) runs (6, 4), (4, 2), (2, 0), and dividing by 2 gives -3/2. Both
  // values are nonzero here, so the divisor is at least 1.
  UInt128 a = static_cast<UInt128>(numerator < 0 ? -numerator : numerator);
  UInt128 b = static_cast<UInt128>(denominator);
  while (b != 0) {
    a %= b;
    std::swap(a, b);
  }
  numerator /= static_cast<Int128>(a);
  denominator /= static_cast<Int128>(a);
}

// The pivot is the 4 in row 2. Its row is divided by 4, giving 1, 1.25, 1.5. Each other cell loses
// factor times pivot-row entry over pivot: 1 - 2 x 5 / 4 = -1.5 in row 1, and 10 - 7 x 6 / 4 =
// -0.5 in row 3.
TEST(PivotTest, DecimalWorkedStep) {
  Tableau tableau = decimalTableau({{2, 1, 3}, {4, 5, 6}, {7, 8, 10}});
  // The rational grid is not the run's: only the pivot column and cell change there.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // 9/-7 is not in normal form, so even a cell that was only normalised would no longer match
      // the expected grid.
      tableau.numerators[i][j] = 9;
      tableau.denominators[i][j] = -7;
    }
  }
  pivotStep(tableau, kDecimal, 2, 1);
  EXPECT_EQ(decimalRows(tableau), (DecimalRows{{0, -1.5, 0}, {1, 1.25, 1.5}, {0, -0.75, -0.5}}));
  EXPECT_EQ(rationalRows(tableau), (RationalRows{{{0, 1}, {9, -7}, {9, -7}},
                                                 {{1, 1}, {9, -7}, {9, -7}},
                                                 {{0, 1}, {9, -7}, {9, -7}}}));
  EXPECT_FALSE(std::signbit(tableau.decimalCells[1][1]));  // the cleared column is +0.0
  EXPECT_EQ(tableau.rowLabels[1], " e1");
  EXPECT_EQ(tableau.rowLabels[2], " A1");
  EXPECT_EQ(tableau.rowLabels[3], " e3");
  EXPECT_EQ(tableau.columnLabels[1], " A1");
  EXPECT_EQ(tableau.stepCount, 1);
  expectOutsideBlockUntouched(tableau);
}

// The pivot is 4/3. Dividing its row gives 5 x 3/4 = 15/4, and cell (1, 2) becomes 1/2 - 2 x 15/4
// = -7. In row 3, 8/3 - 7 x 15/4 = -283/12.
TEST(PivotTest, RationalWorkedStep) {
  Tableau tableau = rationalTableau({{{2, 1}, {1, 2}, {3, 1}}, {{4, 3}, {5, 1}, {-6, 5}}, {{7, 1}, {8, 3}, {10, 7}}});
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) tableau.decimalCells[i][j] = -9.5;
  }
  pivotStep(tableau, kRational, 2, 1);
  EXPECT_EQ(rationalRows(tableau), (RationalRows{{{0, 1}, {-7, 1}, {24, 5}},
                                                 {{1, 1}, {15, 4}, {-9, 10}},
                                                 {{0, 1}, {-283, 12}, {541, 70}}}));
  // The unused decimal grid still gets its pivot column set to 0 and 1, the mirror image of what
  // the decimal step does to the rational grid.
  EXPECT_EQ(decimalRows(tableau), (DecimalRows{{0, -9.5, -9.5}, {1, -9.5, -9.5}, {0, -9.5, -9.5}}));
  EXPECT_EQ(tableau.rowLabels[2], " A1");
  EXPECT_EQ(tableau.stepCount, 1);
  expectOutsideBlockUntouched(tableau);
}

TEST(PivotTest, RationalResultsAreExactAndReduced) {
  constexpr std::int32_t kTop = 2147483647;
  struct Case {
    const char* what;
    RationalRows rows;
    int row, column;
    RationalRows want;
  };
  // In the first case 1 - 1/65536 = 65535/65536 is small, though the products on the way to it
  // exceed 32 bits. In the wrapping case the unreduced denominator is 2 x kTop, which 32 bits
  // would turn into -2, while the reduced result is 1/2. The value -2^31 is written as -2147483647
  // - 1 because 2147483648 does not fit an int.
  const Case cases[] = {
      {"products beyond 32 bits, true result small",
       {{{1, 65536}, {1, 65536}}, {{1, 65536}, {1, 1}}}, 1, 1,
       {{{1, 1}, {1, 1}}, {{0, 1}, {65535, 65536}}}},
      {"unreduced entries with negative denominators", {{{2, -4}, {3, -6}, {-10, -4}}}, 1, 1,
       {{{1, 1}, {1, 1}, {-5, 1}}}},
      {"1 x 1 table", {{{-6, -4}}}, 1, 1, {{{1, 1}}}},
      {"row division whose 32-bit denominator would wrap", {{{kTop, 1}, {kTop, 2}}}, 1, 1, {{{1, 1}, {1, 2}}}},
      {"numerator -2^31 fits", {{{1, 1}, {65536, 1}}, {{32768, 1}, {0, 1}}}, 1, 1,
       {{{1, 1}, {65536, 1}}, {{0, 1}, {-2147483647 - 1, 1}}}},
      {"values near 2^31, kTop prime",
       {{{kTop - 1, kTop}, {1073741823, kTop}}, {{kTop - 3, kTop}, {5, kTop}}}, 1, 1,
       {{{1, 1}, {1, 2}}, {{0, 1}, {5 - 1073741822, kTop}}}},
  };
  for (const Case& c : cases) {
    Tableau tableau = rationalTableau(c.rows);
    pivotStep(tableau, kRational, c.row, c.column);
    EXPECT_EQ(rationalRows(tableau), c.want) << c.what;
    expectOutsideBlockUntouched(tableau);
  }
}

// Each case is worked out in the 64-bit significand of the extended format;
// the last column is what plain double arithmetic stores, which must differ.
TEST(PivotTest, DecimalEliminationRoundsOnlyWhenStored) {
  struct Case {
    const char* what;
    double cell, column, row, pivot;  // a_ij, a_ic, a_rj, a_rc
    double want;
  };
  // 1 + 2^-30 is exact in a double. Its square needs 61 significant bits, more than the 53 of a
  // double but within the 64 of the extended format.
  const double a30 = 1 + std::ldexp(1.0, -30);
  const Case cases[] = {
      // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60 is exact in extended; a double drops 2^-60.
      {"low bits of the product", 1 + std::ldexp(1.0, -29), a30, a30, 1.0, -std::ldexp(1.0, -60)},
      // 3 x 0.1 is exact in extended, so dividing by 3 gives 0.1 back; in
      // doubles 3 x 0.1 rounds up to 0.30000000000000004 first.
      {"product divided back", 0.0, 3.0, 0.1, 3.0, -0.1},
      // 21 x 1.9 / 7 is exactly 3 x 1.9 = 0x5.b333333333332p0 in extended, halfway
      // between two doubles, and the store rounds it to the even 0x1.6ccccccccccccp+2.
      // Dividing 1.9 by 7 first, or computing in doubles, gives ...cd instead.
      {"product before quotient", 0.0, 21.0, 1.9, 7.0, -0x1.6ccccccccccccp+2},
      // 2^1200, the product, is beyond the double range but held in extended.
      {"product beyond the double range", 0.0, 0x1p600, 0x1p600, 0x1p900, -0x1p300},
  };
  for (const Case& c : cases) {
    // With the pivot at (1, 1), cell (2, 2) is the only one that goes through the elimination, so
    // it alone carries the rounding under test.
    Tableau tableau = decimalTableau({{c.pivot, c.row}, {c.column, c.cell}});
    pivotStep(tableau, kDecimal, 1, 1);
    EXPECT_EQ(tableau.decimalCells[2][2], c.want) << c.what;
    volatile double product = c.column * c.row;  // volatile: keep each double rounding
    // Guards the cases themselves. In the last one the double product is infinite, so this yields
    // minus infinity rather than -2^300; a case where both ways agreed would prove nothing.
    volatile double inDoubles = c.cell - product / c.pivot;
    EXPECT_NE(static_cast<double>(inDoubles), c.want) << c.what << ": the case does not tell the arithmetics apart";
  }
}

// With no other row or column there is nothing to eliminate or divide. The pivot cell is still set
// to 1 in both grids whichever mode runs, and the label and count still change.
TEST(PivotTest, OneByOneTable) {
  Tableau decimal = decimalTableau({{-2.5}});
  pivotStep(decimal, kDecimal, 1, 1);
  EXPECT_EQ(decimal.decimalCells[1][1], 1.0);
  EXPECT_EQ(decimal.numerators[1][1], 1);
  EXPECT_EQ(decimal.denominators[1][1], 1);
  EXPECT_EQ(decimal.rowLabels[1], " A1");
  EXPECT_EQ(decimal.stepCount, 1);

  Tableau rational = rationalTableau({{{-6, -4}}});
  pivotStep(rational, kRational, 1, 1);
  EXPECT_EQ(rational.decimalCells[1][1], 1.0);
  EXPECT_EQ(rational.numerators[1][1], 1);
  EXPECT_EQ(rational.denominators[1][1], 1);
  EXPECT_EQ(rational.rowLabels[1], " A1");
}

// After the first step the pivot is 1 and the rest of its column is 0, so a repeat divides by 1
// and subtracts zeros. The row already bears the column's label, but the step is counted again.
TEST(PivotTest, SecondStepOnTheSameCellChangesNoValue) {
  Tableau decimal = decimalTableau({{2, 1, 3}, {4, 5, 6}, {7, 8, 10}});
  pivotStep(decimal, kDecimal, 2, 1);
  const DecimalRows decimalOnce = decimalRows(decimal);
  pivotStep(decimal, kDecimal, 2, 1);
  EXPECT_EQ(decimalRows(decimal), decimalOnce);  // == does not tell -0.0 from +0.0
  EXPECT_EQ(decimal.rowLabels[2], " A1");
  EXPECT_EQ(decimal.stepCount, 2);

  Tableau rational =
      rationalTableau({{{2, 1}, {1, 2}, {3, 1}}, {{4, 3}, {5, 1}, {-6, 5}}, {{7, 1}, {8, 3}, {10, 7}}});
  pivotStep(rational, kRational, 2, 1);
  const RationalRows rationalOnce = rationalRows(rational);
  pivotStep(rational, kRational, 2, 1);
  EXPECT_EQ(rationalRows(rational), rationalOnce);
  EXPECT_EQ(rational.stepCount, 2);
}

TEST(PivotTest, ZeroDividedByNegativePivotIsNegativeZero) {
  Tableau tableau = decimalTableau({{-2, 0, 3}});
  pivotStep(tableau, kDecimal, 1, 1);
  EXPECT_EQ(tableau.decimalCells[1][1], 1.0);
  EXPECT_EQ(tableau.decimalCells[1][2], 0.0);
  EXPECT_TRUE(std::signbit(tableau.decimalCells[1][2]));
  // A negative zero must be recognised as a zero pivot just as +0.0 is.
  EXPECT_TRUE(isZeroPivot(tableau, kDecimal, 1, 2));
  EXPECT_EQ(tableau.decimalCells[1][3], -1.5);
}

// Under a zero of the pivot row the elimination d - (f * z) / p subtracts a
// zero whose sign is the product of the three signs: d stays as it is, and
// a zero d follows the rule of rounding to nearest (the difference is -0
// only for -0 - +0). Zeros of both signs beside values in the pivot row,
// so that zero and non-zero columns meet in one step.
TEST(PivotTest, CellsUnderAZeroOfThePivotRowKeepTheirBits) {
  for (const double pivot : {2.0, -2.0}) {
    for (const double factor : {3.0, -3.0, 0.0, -0.0}) {
      for (const double zero : {0.0, -0.0}) {
        for (const double cell : {0.0, -0.0, 2.5, -1e-300}) {
          // The two zero columns lie on either side of a column holding 1.0, so neither the first
          // nor the last column right of the pivot is an ordinary one.
          Tableau tableau = decimalTableau({{pivot, zero, 1.0, zero}, {factor, cell, 4.0, cell}});
          pivotStep(tableau, kDecimal, 1, 1);
          // The chained != gives the parity of the three signs: true when an odd number of them
          // are negative, which makes the subtracted zero negative.
          const bool subtractedNegative = (std::signbit(factor) != std::signbit(zero)) != std::signbit(pivot);
          // For cell -0.0, factor 3 and pivot 2: under +0.0 the step computes -0 - +0 = -0, and
          // the sign stays; under -0.0 it computes -0 - -0 = +0, and the sign is lost. A cell of
          // +0.0 ends as +0.0 either way.
          const bool expectNegative = cell != 0.0 ? std::signbit(cell) : std::signbit(cell) && !subtractedNegative;
          for (const int j : {2, 4}) {
            const double result = tableau.decimalCells[2][j];
            EXPECT_EQ(result, cell) << pivot << " " << factor << " " << zero << " " << cell;
            EXPECT_EQ(std::signbit(result), expectNegative) << pivot << " " << factor << " " << zero << " " << cell;
          }
          EXPECT_EQ(tableau.decimalCells[2][3], 4.0 - factor * 1.0 / pivot);  // exact here
        }
      }
    }
  }
}

// A zero factor makes d - (f * a) / p subtract a zero of the three signs'
// product under every cell of its row, values of the pivot row included:
// d stays as it is, and a zero d follows the rule above. The row below,
// with a factor of 1, meets the same pivot row in the same step.
TEST(PivotTest, ARowWithAZeroFactorKeepsItsBits) {
  for (const double pivot : {2.0, -2.0}) {
    for (const double factor : {0.0, -0.0}) {
      for (const double value : {1.5, -0x1p1000}) {
        for (const double cell : {0.0, -0.0, 2.5, -1e-300}) {
          // Row 2 has the zero factor and row 3 an ordinary one, so a shortcut taken for one row
          // must not carry over to the next. The value -0x1p1000 shows that the size of the
          // pivot-row entry does not matter once it is multiplied by zero.
          Tableau tableau = decimalTableau({{pivot, value}, {factor, cell}, {1.0, 2.5}});
          pivotStep(tableau, kDecimal, 1, 1);
          const bool subtractedNegative = (std::signbit(factor) != std::signbit(value)) != std::signbit(pivot);
          const bool expectNegative = cell != 0.0 ? std::signbit(cell) : std::signbit(cell) && !subtractedNegative;
          const double result = tableau.decimalCells[2][2];
          EXPECT_EQ(result, cell) << pivot << " " << factor << " " << value << " " << cell;
          EXPECT_EQ(std::signbit(result), expectNegative) << pivot << " " << factor << " " << value << " " << cell;
          EXPECT_EQ(tableau.decimalCells[3][2], 2.5 - value / pivot);  // exact here
        }
      }
    }
  }
}

// Labels are three characters wide, so one-digit column numbers carry a leading blank. The result
// is checked against a literal and against the tableau's own column label, so a change to both at
// once would be noticed.
TEST(PivotTest, PivotRowTakesTheColumnLabel) {
  struct Case {
    int column;
    const char* label;
  };
  const Case cases[] = {{7, " A7"}, {12, "A12"}, {30, "A30"}};
  for (const Case& c : cases) {
    Tableau tableau = emptyTableau(2, 30);
    // The pivot cell must be nonzero to be divided by; the remaining cells can stay 0 because only
    // labels are checked.
    tableau.decimalCells[2][c.column] = 4.0;
    pivotStep(tableau, kDecimal, 2, c.column);
    EXPECT_EQ(tableau.rowLabels[2], c.label);
    EXPECT_EQ(tableau.rowLabels[2], tableau.columnLabels[c.column]);
    EXPECT_EQ(tableau.rowLabels[1], " e1");
  }
}

TEST(PivotTest, CellsBeyondTheBlockStayZero) {
  Tableau decimal = decimalTableau({{1, 2, 3}, {4, 5, 6}});
  Tableau rational = rationalTableau({{{1, 1}, {2, 1}, {3, 1}}, {{4, 1}, {5, 1}, {6, 1}}});
  // The order matters, since each pivot must be nonzero when its turn comes. Worked through, the
  // four pivots are 1, -3, -1 and 2.
  const int pivots[][2] = {{1, 1}, {2, 2}, {1, 3}, {2, 1}};
  for (const auto& pivot : pivots) {
    pivotStep(decimal, kDecimal, pivot[0], pivot[1]);
    pivotStep(rational, kRational, pivot[0], pivot[1]);
  }
  for (const Tableau* tableau : {&decimal, &rational}) {
    expectOutsideBlockUntouched(*tableau);
    for (const ArithmeticMode mode : {kDecimal, kRational}) {
      // Cells (3, 1) and (2, 4) lie just outside the 2 x 3 block. Both modes are asked of both
      // tableaus, so the grid a run did not use is covered too.
      EXPECT_TRUE(isZeroPivot(*tableau, mode, 3, 1));
      EXPECT_TRUE(isZeroPivot(*tableau, mode, 2, 4));
    }
  }
  EXPECT_EQ(decimal.stepCount, 4);
}

TEST(PivotTest, DecimalResultsBeyondRangeEndTheRun) {
  struct Case {
    const char* what;
    DecimalRows decimal;
    FailureSite site;
  };
  const Case cases[] = {
      {"1e10 / 1e-300", {{1e-300, 1e10}}, FailureSite::DecimalRowDivision},
      {"1e200 x 1e200 / 1e-300", {{1e-300, 1e200}, {1e200, 0}}, FailureSite::DecimalElimination},
  };
  for (const Case& c : cases) {
    Tableau tableau = decimalTableau(c.decimal);
    const Failure failure = failureOf([&] { pivotStep(tableau, kDecimal, 1, 1); });
    EXPECT_EQ(failure.kind, FailureKind::FloatOverflow) << c.what;
    EXPECT_EQ(failure.message, "Floating point overflow") << c.what;
    EXPECT_EQ(failure.site, c.site) << c.what;
    EXPECT_EQ(tableau.stepCount, 0) << c.what;
  }
}

// A rational result has no bound: what once ended the run for leaving 32
// bits is kept whole, on every one of the three paths.
TEST(PivotTest, RationalResultsBeyond32BitsAreKept) {
  constexpr std::int32_t kTop = 2147483647;
  // (2^31 - 1)^3, worked out by hand: beyond 64 bits.
  const Integer topCubed = integerOf(BigInt("9903520300447984150353281023"));
  struct Case {
    const char* what;
    RationalRows rows;
    RationalRows want;
  };
  const Case cases[] = {
      {"denominator 65536 x 65537", {{{1, 1}, {1, 65536}}, {{1, 65537}, {0, 1}}},
       {{{1, 1}, {1, 65536}}, {{0, 1}, {-1, std::int64_t{4295032832}}}}},
      {"denominator 2^31", {{{1, 1}, {1, 65536}}, {{1, 32768}, {0, 1}}},
       {{{1, 1}, {1, 65536}}, {{0, 1}, {-1, std::int64_t{2147483648}}}}},
      {"numerator +2^31", {{{1, 1}, {65536, 1}}, {{-32768, 1}, {0, 1}}},
       {{{1, 1}, {65536, 1}}, {{0, 1}, {std::int64_t{2147483648}, 1}}}},
      {"row division numerator 2 x kTop", {{{1, 2}, {kTop, 1}}}, {{{1, 1}, {std::int64_t{4294967294}, 1}}}},
      {"row division denominator 2 x kTop", {{{2, 1}, {1, kTop}}}, {{{1, 1}, {1, std::int64_t{4294967294}}}}},
      {"-(2^31 - 1)^3, beyond 64 bits", {{{1, kTop}, {kTop, 1}}, {{kTop, 1}, {0, 1}}},
       {{{1, 1}, {integerOf(BigInt(kTop) * kTop), 1}}, {{0, 1}, {integerOf(-bigValue(topCubed)), 1}}}},
  };
  for (const Case& c : cases) {
    for (const RationalPath path : {RationalPath::Narrow, RationalPath::Wide, RationalPath::Big}) {
      Tableau tableau = rationalTableau(c.rows);
      pivotStep(tableau, kRational, 1, 1, path);
      EXPECT_EQ(rationalRows(tableau), c.want) << c.what << " on path " << static_cast<int>(path);
      EXPECT_EQ(tableau.stepCount, 1) << c.what;
    }
  }
}

// Checks the reference by itself, with common factors far wider than 64 bits. In the first case 3
// x 2^90 cancels and the sign moves up, leaving -1024/3; the fourth has nothing to cancel, being
// odd over a power of two. The casts to double serve only the message, so printed values may be
// rounded though the comparison is exact.
TEST(WideReference, NormalForm) {
  struct Case {
    Int128 numerator, denominator;
    Int128 wantNumerator, wantDenominator;
  };
  const Int128 two90 = Int128{1} << 90;
  const Int128 p = 2147483647;  // prime
  const Int128 q = 2147483629;  // prime
  const Case cases[] = {
      {3 * two90 * 1024, -9 * two90, -1024, 3},
      {p * p * q * 6, p * q * q * 4, p * 3, q * 2},
      {-p * p * p * p, p * p * p * q, -p, q},
      {p * q, -(Int128{1} << 100), -p * q, Int128{1} << 100},
      {0, -p * q, 0, 1},
      {-p * q, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Int128 numerator = c.numerator;
    Int128 denominator = c.denominator;
    normalizeWide(numerator, denominator);
    EXPECT_TRUE(numerator == c.wantNumerator && denominator == c.wantDenominator)
        << static_cast<double>(c.numerator) << "/" << static_cast<double>(c.denominator) << " gave "
        << static_cast<double>(numerator) << "/" << static_cast<double>(denominator);
  }
}

std::int32_t narrow(const Integer& v) { return static_cast<std::int32_t>(v.small()); }

BigInt bigOf(Int128 v) {
  const bool negative = v < 0;
  const UInt128 magnitude = negative ? UInt128{0} - static_cast<UInt128>(v) : static_cast<UInt128>(v);
  BigInt big = static_cast<std::uint64_t>(magnitude >> 64);
  big <<= 64;
  big |= static_cast<std::uint64_t>(magnitude);
  return negative ? BigInt(-big) : big;
}

// Every rational step against the formula evaluated in 128 bits and reduced
// by the reference normal form, on entries of 32 bits of every size and
// sign, reduced or not, on each of the three paths.
TEST(PivotTest, RationalStepMatchesWideFormula) {
  std::mt19937 random(12345);
  const std::int32_t scales[] = {10, 1000, 70000, 2147483647};
  auto value = [&](bool nonZero) {
    const std::int32_t scale = scales[random() % 4];
    std::int32_t v;
    do {
      v = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(scale)) * (random() % 2 ? 1 : -1);
    } while (nonZero && v == 0);
    return v;
  };
  int beyond64 = 0;
  for (int round = 0; round < 3000; ++round) {
    const int m = 1 + static_cast<int>(random() % 3);
    const int n = 1 + static_cast<int>(random() % 3);
    RationalRows rows(m);
    for (auto& row : rows) {
      for (int j = 0; j < n; ++j) {
        const std::int32_t common = random() % 3 == 0 ? 1 + static_cast<std::int32_t>(random() % 40) : 1;
        std::int32_t numerator = value(false);
        std::int32_t denominator = value(true);
        if (std::abs(static_cast<std::int64_t>(numerator) * common) < 2147483647 &&
            std::abs(static_cast<std::int64_t>(denominator) * common) < 2147483647) {
          numerator *= common;
          denominator *= common;
        }
        row.push_back({numerator, denominator});
      }
    }
    const int r = 1 + static_cast<int>(random() % m);
    const int c = 1 + static_cast<int>(random() % n);
    if (rows[r - 1][c - 1].numerator == 0) rows[r - 1][c - 1].numerator = 3;
    const Fraction p = rows[r - 1][c - 1];

    // The expected block, every result kept however wide it is.
    RationalRows want = rows;
    auto reduce = [&](Int128 numerator, Int128 denominator) -> Fraction {
      normalizeWide(numerator, denominator);
      const bool fits = numerator >= INT64_MIN && numerator <= INT64_MAX && denominator <= INT64_MAX;
      if (!fits) ++beyond64;
      return {integerOf(bigOf(numerator)), integerOf(bigOf(denominator))};
    };
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < n; ++j) {
        if (i == r - 1 || j == c - 1) continue;
        const Fraction a = rows[i][j], b = rows[i][c - 1], d = rows[r - 1][j];
        const Int128 numerator = Int128{narrow(a.numerator)} * narrow(b.denominator) * narrow(d.denominator) *
                                     narrow(p.numerator) -
                                 Int128{narrow(b.numerator)} * narrow(a.denominator) * narrow(d.numerator) *
                                     narrow(p.denominator);
        const Int128 denominator = Int128{narrow(a.denominator)} * narrow(b.denominator) * narrow(d.denominator) *
                                   narrow(p.numerator);
        want[i][j] = reduce(numerator, denominator);
      }
    }
    for (int j = 0; j < n; ++j) {
      const Fraction d = rows[r - 1][j];
      want[r - 1][j] = j == c - 1 ? Fraction{1, 1}
                                  : reduce(Int128{narrow(d.numerator)} * narrow(p.denominator),
                                           Int128{narrow(d.denominator)} * narrow(p.numerator));
    }
    for (int i = 0; i < m; ++i) {
      if (i != r - 1) want[i][c - 1] = {0, 1};
    }

    SCOPED_TRACE(::testing::Message() << "round " << round);
    for (const RationalPath path : {RationalPath::Narrow, RationalPath::Wide, RationalPath::Big}) {
      Tableau tableau = rationalTableau(rows);
      pivotStep(tableau, kRational, r, c, path);
      ASSERT_EQ(rationalRows(tableau), want) << "path " << static_cast<int>(path);
    }
  }
  // Results beyond 64 bits, which only the big integers hold, must be well
  // represented for the comparison to mean much.
  EXPECT_GT(beyond64, 300);
}

// Whole runs on random fraction tableaux: every row exchanged once down the
// diagonal, then further steps at random, each path from the same start
// with the same pivots. The cells grow far beyond 64 bits, so that every
// path meets integers of every width, and the three must agree after each
// step.
TEST(PivotTest, TheThreePathsAgreeOverWholeRuns) {
  std::mt19937 random(2027);
  bool beyond64 = false;
  for (const int size : {9, 14, 20}) {
    const int columns = size + 4;
    Tableau narrowTableau = emptyTableau(static_cast<std::size_t>(size), static_cast<std::size_t>(columns));
    for (int i = 1; i <= size; ++i) {
      for (int j = 1; j <= columns; ++j) {
        narrowTableau.numerators[i][j] = static_cast<std::int32_t>(random() % 19) - 9;
        narrowTableau.denominators[i][j] = 1 + static_cast<std::int32_t>(random() % 3);
      }
    }
    Tableau wideTableau = narrowTableau;
    Tableau bigTableau = narrowTableau;
    for (int step = 1; step <= 2 * size; ++step) {
      int r = step <= size ? step : 1 + static_cast<int>(random() % size);
      int c = step <= size ? step : 1 + static_cast<int>(random() % columns);
      while (isZeroPivot(narrowTableau, kRational, r, c)) c = c % columns + 1;
      pivotStep(narrowTableau, kRational, r, c, RationalPath::Narrow);
      pivotStep(wideTableau, kRational, r, c, RationalPath::Wide);
      pivotStep(bigTableau, kRational, r, c, RationalPath::Big);
      ASSERT_EQ(rationalRows(narrowTableau), rationalRows(bigTableau)) << size << " x " << size << ", step " << step;
      ASSERT_EQ(rationalRows(wideTableau), rationalRows(bigTableau)) << size << " x " << size << ", step " << step;
      for (int i = 1; i <= size; ++i) {
        for (int j = 1; j <= columns; ++j) beyond64 |= !bigTableau.numerators[i][j].isSmall();
      }
    }
  }
  EXPECT_TRUE(beyond64);
}

}  // namespace
}  // namespace kvadrix5
