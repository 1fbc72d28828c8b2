/*
 * Checks the tableau store and the functions that reset it, label it and test one of its cells for
 * zero. Every test makes its own Tableau, sets or reads its fields directly and compares the
 * result, so no state passes between tests. The literal indexes rest on a store whose last row and
 * column is 30: 30 is expected to be a cell, 31 to lie outside.
 */
#include "core/tableau.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kvadrix5 {
namespace {

TEST(TableauTest, ResetClearsEveryCellAndKeepsTheRest) {
  Tableau tableau;
  tableau.rowCount = 4;
  tableau.columnCount = 5;
  tableau.stepCount = 6;
  tableau.rowLabels[2] = "xyz";
  // No cell starts with the value expected after the reset: numerators begin at 1 in cell (0, 0),
  // and the denominator 0 differs from 1. Since -0.0 == 0.0, only the sign bit shows that a
  // decimal cell was rewritten.
  for (int i = 0; i <= kMaxDim; ++i) {
    for (int j = 0; j <= kMaxDim; ++j) {
      tableau.decimalCells[i][j] = -0.0;
      tableau.numerators[i][j] = i + j + 1;
      tableau.denominators[i][j] = 0;
    }
  }
  resetTableau(tableau);
  for (int i = 0; i <= kMaxDim; ++i) {
    for (int j = 0; j <= kMaxDim; ++j) {
      SCOPED_TRACE(testing::Message() << "cell (" << i << ", " << j << ")");
      EXPECT_EQ(tableau.decimalCells[i][j], 0.0);
      EXPECT_FALSE(std::signbit(tableau.decimalCells[i][j]));  // +0.0, all bits zero
      EXPECT_EQ(tableau.numerators[i][j], 0);
      EXPECT_EQ(tableau.denominators[i][j], 1);
    }
  }
  EXPECT_EQ(tableau.rowCount, 4);
  EXPECT_EQ(tableau.columnCount, 5);
  EXPECT_EQ(tableau.stepCount, 6);
  EXPECT_EQ(tableau.rowLabels[2], "xyz");
}

TEST(TableauTest, InitialLabels) {
  Tableau tableau;
  buildLabels(tableau);
  struct Case {
    int index;
    const char* row;
    const char* column;
  };
  // 9 and 10 stand on either side of the change from padded to unpadded: a one-digit number gets a
  // leading blank, which keeps each label three characters wide.
  const Case cases[] = {
      {1, " e1", " A1"}, {7, " e7", " A7"}, {9, " e9", " A9"}, {10, "e10", "A10"}, {30, "e30", "A30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tableau.rowLabels[c.index], c.row);
    EXPECT_EQ(tableau.columnLabels[c.index], c.column);
  }
  for (int i = 1; i <= kMaxDim; ++i) {
    EXPECT_EQ(tableau.rowLabels[i].size(), 3u) << i;
    EXPECT_EQ(tableau.columnLabels[i].size(), 3u) << i;
  }
}

TEST(TableauTest, ZeroPivotTest) {
  constexpr auto kDecimal = ArithmeticMode::Decimal;
  constexpr auto kRational = ArithmeticMode::Rational;
  struct Case {
    const char* what;
    ArithmeticMode mode;
    double decimal;
    std::int32_t numerator;
    std::int32_t denominator;
    bool zero;
  };
  // The fields of the other mode hold the opposite answer, so reading the wrong store fails the
  // case: "+0.0" comes with 7/1, and "1/0" with the decimal 0.0. In Rational mode the numerator
  // alone decides, hence 0/0 is zero and 1/0 is not.
  const Case cases[] = {
      {"+0.0", kDecimal, 0.0, 7, 1, true},
      {"-0.0", kDecimal, -0.0, 7, 1, true},
      {"smallest subnormal", kDecimal, std::numeric_limits<double>::denorm_min(), 0, 1, false},
      {"negative value", kDecimal, -1e-300, 0, 1, false},
      {"0/5", kRational, 1.0, 0, 5, true},
      {"0/0", kRational, 1.0, 0, 0, true},
      {"1/0", kRational, 0.0, 1, 0, false},
      {"-3/-4", kRational, 0.0, -3, -4, false},
  };
  for (const Case& c : cases) {
    Tableau tableau;
    resetTableau(tableau);
    tableau.decimalCells[2][3] = c.decimal;
    tableau.numerators[2][3] = c.numerator;
    tableau.denominators[2][3] = c.denominator;
    EXPECT_EQ(isZeroPivot(tableau, c.mode, 2, 3), c.zero) << c.what;
  }
}

TEST(TableauTest, CellsOutsideTheStoreCountAsZero) {
  Tableau tableau;
  resetTableau(tableau);
  // With no zero left in either store, a true result can only come from the range check.
  for (auto& row : tableau.decimalCells) row.fill(1.0);
  for (auto& row : tableau.numerators) row.fill(1);
  const std::int32_t rows[] = {31, -1, 40, 1, 1, 1, std::numeric_limits<std::int32_t>::min()};
  const std::int32_t columns[] = {1, 1, 1, 31, -1, 40, 1};
  for (int k = 0; k < 7; ++k) {
    for (const ArithmeticMode mode : {ArithmeticMode::Decimal, ArithmeticMode::Rational}) {
      EXPECT_TRUE(isZeroPivot(tableau, mode, rows[k], columns[k])) << rows[k] << ", " << columns[k];
    }
  }
  // The corners of the store are cells and are tested like any other.
  EXPECT_FALSE(isZeroPivot(tableau, ArithmeticMode::Decimal, 0, 0));
  EXPECT_FALSE(isZeroPivot(tableau, ArithmeticMode::Rational, 30, 30));
}

}  // namespace
}  // namespace kvadrix5
