#include "output/cell_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/big_integer.h"
#include "tests/memory_streams.h"

namespace kvadrix5 {
namespace {

constexpr ArithmeticMode kDecimal = ArithmeticMode::Decimal;
constexpr ArithmeticMode kRational = ArithmeticMode::Rational;

// One cell, (4, 7) of a tableau, holding a decimal and a fraction.
struct Cell {
  ArithmeticMode arithmetic;
  CellFormat format;
  double value;
  int numerator;
  int denominator;
  const char* text;
};

void expectCellTexts(const std::vector<Cell>& cells) {
  Tableau tableau;
  resetTableau(tableau);
  for (const Cell& c : cells) {
    tableau.decimalCells[4][7] = c.value;
    tableau.numerators[4][7] = c.numerator;
    tableau.denominators[4][7] = c.denominator;
    EXPECT_EQ(cellText(tableau, 4, 7, c.arithmetic, c.format), c.text)
        << c.value << " " << c.numerator << "/" << c.denominator;
  }
}

// The screen shows a decimal at 6:2 and a fraction in fields of 5; the
// transcript a decimal at 10:4 and a fraction in fields of 6. A text longer
// than its field is written whole, and a fraction as it is stored.
TEST(CellText, ValuesOnTheScreenAndInTheTranscript) {
  constexpr CellFormat kScreen = CellFormat::ScreenValues;
  constexpr CellFormat kTranscript = CellFormat::TranscriptValues;
  expectCellTexts({
      {kDecimal, kScreen, -0.0, 0, 1, " -0.00 "},
      {kDecimal, kScreen, -0.001, 0, 1, " -0.00 "},
      {kDecimal, kScreen, 0.125, 0, 1, "  0.13 "},
      {kDecimal, kScreen, -0.125, 0, 1, " -0.13 "},
      {kDecimal, kScreen, 0.625, 0, 1, "  0.63 "},
      {kDecimal, kScreen, 9.996, 0, 1, " 10.00 "},
      {kDecimal, kScreen, 1234.5, 0, 1, "1234.50 "},
      {kRational, kScreen, 0.0, 3, -4, "    3/   -4 "},
      {kRational, kScreen, 0.0, 123456, 1, "123456/    1 "},
      {kRational, kScreen, 0.0, -2147483647 - 1, 7, "-2147483648/    7 "},
      {kDecimal, kTranscript, 1.0 / 32, 3, -4, "    0.0313 "},
      {kDecimal, kTranscript, -0.0, 0, 1, "   -0.0000 "},
      {kDecimal, kTranscript, 123456.5, 123456, 1, "123456.5000 "},
      {kDecimal, kTranscript, -3.5, -7, 2, "   -3.5000 "},
      {kDecimal, kTranscript, -1234567.25, 1234567, -2147483647 - 1, "-1234567.2500 "},
      {kRational, kTranscript, 1.0 / 32, 3, -4, "     3/    -4 "},
      {kRational, kTranscript, -0.0, 0, 1, "     0/     1 "},
      {kRational, kTranscript, 123456.5, 123456, 1, "123456/     1 "},
      {kRational, kTranscript, -3.5, -7, 2, "    -7/     2 "},
      {kRational, kTranscript, -1234567.25, 1234567, -2147483647 - 1, "1234567/-2147483648 "},
  });
}

// An integer beyond 64 bits widens its field as any long text does, on the
// screen and in the transcript, written whole and as stored.
TEST(CellText, IntegersBeyond64BitsAreWrittenWhole) {
  Tableau tableau;
  resetTableau(tableau);
  const std::string twoTo64 = "18446744073709551616";
  tableau.numerators[2][3] = integerOf(BigInt(twoTo64));
  tableau.denominators[2][3] = 3;
  tableau.numerators[2][4] = -1;
  tableau.denominators[2][4] = integerOf(-BigInt(twoTo64) * BigInt(twoTo64));
  EXPECT_EQ(cellText(tableau, 2, 3, kRational, CellFormat::ScreenValues), twoTo64 + "/    3 ");
  EXPECT_EQ(cellText(tableau, 2, 3, kRational, CellFormat::TranscriptValues), twoTo64 + "/     3 ");
  const std::string square = "-340282366920938463463374607431768211456";
  EXPECT_EQ(cellText(tableau, 2, 4, kRational, CellFormat::ScreenValues), "   -1/" + square + " ");
  EXPECT_EQ(cellText(tableau, 2, 4, kRational, CellFormat::TranscriptValues), "    -1/" + square + " ");
  EXPECT_EQ(cellText(tableau, 2, 3, kRational, CellFormat::Pattern), " 1");
  // The row that holds them: each cell in turn, the others as ever.
  tableau.rowCount = 2;
  tableau.columnCount = 4;
  buildLabels(tableau);
  std::string row;
  testing::MemoryStreams streams("", row);
  TextSink sink = streams.outputSink(128);
  const RowTarget targets[] = {{sink, CellFormat::ScreenValues}};
  writeTableauRows(targets, tableau, kRational);
  flushSink(sink);
  EXPECT_EQ(row, " e1|    0/    1     0/    1     0/    1     0/    1 \r\n"
                 " e2|    0/    1     0/    1 " + twoTo64 + "/    3    -1/" + square + " \r\n");
}

// The rows as a text are the bytes the rows' writer writes on one target,
// in every format: rows of small cells, a row with an integer beyond 64
// bits and a label too long for a row's own room.
TEST(CellText, RowsAsATextAreWhatTheWriterWrites) {
  Tableau tableau;
  resetTableau(tableau);
  buildLabels(tableau);
  tableau.rowCount = 3;
  tableau.columnCount = 2;
  tableau.decimalCells[1][1] = -0.0;
  tableau.decimalCells[1][2] = 1.5e36;
  tableau.decimalCells[2][1] = 123456.125;
  tableau.numerators[1][2] = -7;
  tableau.denominators[1][2] = 2;
  tableau.numerators[2][1] = integerOf(BigInt("18446744073709551616"));
  tableau.denominators[2][1] = 3;
  tableau.rowLabels[3] = std::string(20, 'L');
  for (const ArithmeticMode mode : {kDecimal, kRational}) {
    for (const CellFormat format : {CellFormat::Pattern, CellFormat::ScreenValues, CellFormat::TranscriptValues}) {
      std::string rows;
      testing::MemoryStreams streams("", rows);
      TextSink sink = streams.outputSink(64);
      const RowTarget targets[] = {{sink, format}};
      writeTableauRows(targets, tableau, mode);
      flushSink(sink);
      EXPECT_EQ(tableauRowsText(tableau, mode, format), rows) << static_cast<int>(mode) << static_cast<int>(format);
    }
  }
}

// A decimal counts as zero up to a magnitude of 1e-10, a fraction by its
// numerator alone; the pattern cell has no blank after it.
TEST(CellText, PatternTellsZeroFromTheRest) {
  constexpr CellFormat kPattern = CellFormat::Pattern;
  expectCellTexts({
      {kDecimal, kPattern, 5e-11, 1, 1, " o"},
      {kDecimal, kPattern, -5e-11, 1, 1, " o"},
      {kDecimal, kPattern, 1e-10, 1, 1, " o"},
      {kDecimal, kPattern, 2e-10, 0, 1, " 1"},
      {kDecimal, kPattern, -3.0, 0, 1, " 1"},
      {kRational, kPattern, 5.0, 0, 3, " o"},
      {kRational, kPattern, 0.0, -1, 0, " 1"},
  });
}

}  // namespace
}  // namespace kvadrix5
