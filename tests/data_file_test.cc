// The data file's order of items, which the dialog's data file reader and
// the checker's reader of a student's tableau both follow: the two counts,
// then the rows of values, none when the column count is not above 0, and
// nothing more once an item gives nothing.
#include "read/data_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvadrix5 {
namespace {

// Items that give the counts they are made with, refuse the value at
// refusedRow, refusedColumn, and write down every call.
struct TracedItems {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  int refusedRow = 0;
  int refusedColumn = 0;
  std::string trace;

  std::optional<std::int32_t> count(DataCount which) {
    trace += which == DataCount::Rows ? "R" : "C";
    return which == DataCount::Rows ? rows : columns;
  }
  void counts(std::int32_t r, std::int32_t c) { trace += "=" + std::to_string(r) + "x" + std::to_string(c); }
  bool beginRow(int i) {
    trace += " [" + std::to_string(i);
    return true;
  }
  bool value(int i, int j) {
    trace += " " + std::to_string(j);
    return !(i == refusedRow && j == refusedColumn);
  }
  void endRow(int) { trace += "]"; }
};

TEST(DataFile, ItemsComeInTheFilesOrder) {
  struct Case {
    std::int32_t rows;
    std::int32_t columns;
    int refusedRow;
    int refusedColumn;
    bool read;
    const char* trace;
  };
  const Case cases[] = {
      {2, 3, 0, 0, true, "RC=2x3 [1 1 2 3] [2 1 2 3]"},
      {1, 1, 0, 0, true, "RC=1x1 [1 1]"},
      {3, 0, 0, 0, true, "RC=3x0"},
      {2, -1, 0, 0, true, "RC=2x-1"},
      {0, 4, 0, 0, true, "RC=0x4"},
      {-2, 4, 0, 0, true, "RC=-2x4"},
      {2, 3, 2, 2, false, "RC=2x3 [1 1 2 3] [2 1 2"},
  };
  for (const Case& c : cases) {
    TracedItems items;
    items.rows = c.rows;
    items.columns = c.columns;
    items.refusedRow = c.refusedRow;
    items.refusedColumn = c.refusedColumn;
    EXPECT_EQ(readDataItems(items), c.read) << c.trace;
    EXPECT_EQ(items.trace, c.trace);
  }
}

TEST(DataFile, AFractionIsTheTextAroundItsFirstBar) {
  EXPECT_FALSE(fractionParts("-3.5e2"));
  const std::optional<FractionParts> half = fractionParts("1/2");
  ASSERT_TRUE(half);
  EXPECT_EQ(half->numerator, "1");
  EXPECT_EQ(half->denominator, "2");
  const std::optional<FractionParts> odd = fractionParts("/4/");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->numerator, "");
  EXPECT_EQ(odd->denominator, "4/");
}

}  // namespace
}  // namespace kvadrix5
