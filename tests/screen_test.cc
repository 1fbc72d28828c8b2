/*
 * Checks byte for byte how a tableau is shown on the screen and how its rows go to the transcript
 * as well. A test fills a Tableau, picks options with optionsFor, and collects the output through
 * startingText or stepText, which hand showStartingTableau or showStepTableau a sink that gathers
 * text. Expected texts are written readably and pass through toProgramText, so the comparison is
 * made in the program's own bytes. The StepDisplay tests go further and give the rows two targets,
 * first to fix the order in which the sinks are fed, then to fail one write after another and
 * compare what each sink delivered with a model built piece by piece.
 */
#include "output/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/big_integer.h"
#include "core/failure.h"
#include "output/cell_text.h"
#include "tests/output_test_text.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::enteredExample;
using testing::firstStepExample;
using testing::toProgramText;
using testing::written;

// Sets just the two options that these tests vary; the rest of RunOptions keeps its defaults.
RunOptions optionsFor(ArithmeticMode arithmetic, DisplayMode display) {
  RunOptions options;
  options.arithmeticMode = arithmetic;
  options.displayMode = display;
  return options;
}

std::string startingText(const Tableau& tableau, const RunOptions& options) {
  return written([&](TextSink& s) { showStartingTableau(s, tableau, options); });
}

// The null last argument means that no transcript takes part, so the text is what the screen alone
// receives. The step number in the title comes from the tableau's stepCount, so callers set that
// first.
std::string stepText(const Tableau& tableau, const RunOptions& options) {
  return written([&](TextSink& s) { showStepTableau(s, tableau, options, nullptr); });
}

constexpr ArithmeticMode kDecimal = ArithmeticMode::Decimal;
constexpr ArithmeticMode kRational = ArithmeticMode::Rational;
constexpr DisplayMode kValues = DisplayMode::Values;
constexpr DisplayMode kPattern = DisplayMode::Pattern;

// The step pivots on row 1, column 1. Row e1 is divided by 2, giving 1, 0.5 and -1.75, and takes
// the label A1; once that row is subtracted, e2 becomes 0, 0.125 - 0.5 = -0.375 and 10 + 1.75 =
// 11.75, or 0/1, -3/8 and 47/4 as fractions. Note that 0.125 lies exactly halfway between two
// places and must appear as 0.13.
TEST(ScreenDisplay, WorkedExampleInBothModesAndArithmetics) {
  struct Case {
    ArithmeticMode arithmetic;
    DisplayMode display;
    // Chooses both the tableau and the function that shows it. The expected forms differ too: with
    // values, a step has no column header, while the starting tableau has one.
    bool afterStep;
    const char* expected;
  };
  const Case cases[] = {
      {kDecimal, kValues, false,
       " Az eredeti táblázat :\n"
       "\n"
       "        A1     A2     A3\n"
       "    ---------------------\n"
       " e1|  2.00   1.00  -3.50 \n"
       " e2|  1.00   0.13  10.00 \n"},
      {kDecimal, kPattern, false,
       " Az eredeti táblázat :\n"
       "\n"
       "    1 2 3\n"
       "    ------\n"
       " e1| 1 1 1\n"
       " e2| 1 1 1\n"},
      {kDecimal, kValues, true,
       " A táblázat a(z)  1. módosítás után :\n"
       "\n"
       " A1|  1.00   0.50  -1.75 \n"
       " e2|  0.00  -0.38  11.75 \n"},
      {kDecimal, kPattern, true,
       " A táblázat a(z)  1. módosítás után :\n"
       "\n"
       "     1 2 3\n"
       "   -------\n"
       " A1| 1 1 1\n"
       " e2| o 1 1\n"},
      {kRational, kValues, false,
       " Az eredeti táblázat :\n"
       "\n"
       "        A1     A2     A3\n"
       "    ---------------------\n"
       " e1|    2/    1     1/    1    -7/    2 \n"
       " e2|    1/    1     1/    8    10/    1 \n"},
      {kRational, kPattern, false,
       " Az eredeti táblázat :\n"
       "\n"
       "    1 2 3\n"
       "    ------\n"
       " e1| 1 1 1\n"
       " e2| 1 1 1\n"},
      {kRational, kValues, true,
       " A táblázat a(z)  1. módosítás után :\n"
       "\n"
       " A1|    1/    1     1/    2    -7/    4 \n"
       " e2|    0/    1    -3/    8    47/    4 \n"},
      {kRational, kPattern, true,
       " A táblázat a(z)  1. módosítás után :\n"
       "\n"
       "     1 2 3\n"
       "   -------\n"
       " A1| 1 1 1\n"
       " e2| o 1 1\n"},
  };
  for (const Case& c : cases) {
    const RunOptions options = optionsFor(c.arithmetic, c.display);
    const std::string text =
        c.afterStep ? stepText(firstStepExample(), options) : startingText(enteredExample(), options);
    EXPECT_EQ(text, toProgramText(c.expected)) << c.expected;
  }
}

// The headers alone: a tableau of n columns and no rows.
Tableau columnsOnly(int n) {
  // The counts go in after the reset and the labels, and n is taken as given, so a test can ask
  // for zero columns or later set counts outside the grids. Cells that a test leaves alone are
  // zero, which the rows of "o" and of 0.00 further down rely on.
  Tableau tableau;
  resetTableau(tableau);
  buildLabels(tableau);
  tableau.rowCount = 0;
  tableau.columnCount = n;
  return tableau;
}

// Up to twelve columns each label takes seven places, the width of a value cell such as "  2.00 ";
// from thirteen on it takes six. The rule below keeps seven dashes a column in both cases: 84 for
// twelve, 91 for thirteen. The dashes and their line end are appended after toProgramText, so that
// line end is written as CR LF already.
TEST(ScreenDisplay, ValuesHeaderSpacingChangesFromThirteenColumns) {
  const RunOptions options = optionsFor(kDecimal, kValues);
  EXPECT_EQ(startingText(columnsOnly(12), options),
            toProgramText(" Az eredeti táblázat :\n"
                          "\n"
                          "        A1     A2     A3     A4     A5     A6     A7     A8     A9"
                          "    A10     A11     A12 \n"
                          "    ") +
                std::string(12 * 7, '-') + "\r\n");
  EXPECT_EQ(startingText(columnsOnly(13), options),
            toProgramText(" Az eredeti táblázat :\n"
                          "\n"
                          "       A1    A2    A3    A4    A5    A6    A7    A8    A9"
                          "   A10    A11    A12    A13 \n"
                          "    ") +
                std::string(13 * 7, '-') + "\r\n");
  // Rational arithmetic has the same header.
  EXPECT_EQ(startingText(columnsOnly(13), optionsFor(kRational, kValues)),
            startingText(columnsOnly(13), options));

  const std::string thirty = startingText(columnsOnly(30), options);
  // The first empty line follows the title, so the header starts four bytes after the place where
  // the two line ends begin, and runs to the next line end.
  const std::size_t start = thirty.find("\r\n\r\n") + 4;
  const std::string header = thirty.substr(start, thirty.find("\r\n", start) - start);
  // Three leading blanks, six places for each of the thirty columns, and one more for each of the
  // 21 labels from A10 to A30, whose third character widens the line: 3 + 180 + 21 = 204.
  EXPECT_EQ(header.size(), 3 + 30 * 6 + 21u);
  EXPECT_TRUE(header.starts_with("       A1    A2")) << header;
  EXPECT_TRUE(header.ends_with("A29    A30 ")) << header;
}

// Column numbers stand in fields of two, so from 10 on they run together without a blank. After a
// step the header is indented by one place more, and the rule starts one place earlier with one
// extra dash: 61 dashes for thirty columns against 60 at the start.
TEST(ScreenDisplay, PatternHeadersOfStartAndStepDiffer) {
  const RunOptions options = optionsFor(kDecimal, kPattern);
  Tableau tableau = columnsOnly(30);
  EXPECT_EQ(startingText(tableau, options),
            toProgramText(" Az eredeti táblázat :\n"
                          "\n"
                          "    1 2 3 4 5 6 7 8 9101112131415161718192021222324252627282930\n"
                          "    ") +
                std::string(60, '-') + "\r\n");
  tableau.stepCount = 3;
  EXPECT_EQ(stepText(tableau, options),
            toProgramText(" A táblázat a(z)  3. módosítás után :\n"
                          "\n"
                          "     1 2 3 4 5 6 7 8 9101112131415161718192021222324252627282930\n"
                          "   -") +
                std::string(60, '-') + "\r\n");
}

// The number is set to the right in two places, so 1 gets a blank before it and 12 fills the
// field, while 100 pushes the rest of the title along. With no rows and with values shown, the
// title and an empty line are the whole output.
TEST(ScreenDisplay, StepNumberInAFieldOfTwoThatNeverCuts) {
  struct Case {
    int step;
    const char* title;
  };
  const Case cases[] = {
      {1, " A táblázat a(z)  1. módosítás után :\n"},
      {12, " A táblázat a(z) 12. módosítás után :\n"},
      {100, " A táblázat a(z) 100. módosítás után :\n"},
  };
  for (const Case& c : cases) {
    Tableau tableau = columnsOnly(2);
    tableau.stepCount = c.step;
    EXPECT_EQ(stepText(tableau, optionsFor(kDecimal, kValues)), toProgramText(std::string(c.title) + "\n"))
        << c.step;
  }
}

// A cell has six places and a closing blank. 1234.50 needs seven and -98765.43 nine; neither is
// cut, so 1.00 starts further right but keeps its own padding. Cells are numbered from 1 in both
// directions.
TEST(ScreenDisplay, WideValueMovesTheRestOfItsRow) {
  Tableau tableau = columnsOnly(3);
  tableau.rowCount = 1;
  tableau.decimalCells[1][1] = 1234.5;
  tableau.decimalCells[1][2] = -98765.4321;
  tableau.decimalCells[1][3] = 1;
  EXPECT_TRUE(startingText(tableau, optionsFor(kDecimal, kValues))
                  .ends_with("\r\n e1|1234.50 -98765.43   1.00 \r\n"));
}

// Column labels carry their blank with them, " A5" being three characters like " e2", so copying
// one into a row keeps the bar in line. The pattern shows a zero cell as "o" and any other as "1".
TEST(ScreenDisplay, RowTakesTheColumnLabelLeadingBlankIncluded) {
  Tableau tableau = columnsOnly(5);
  tableau.rowCount = 2;
  tableau.stepCount = 1;
  tableau.rowLabels[2] = tableau.columnLabels[5];  // the exchange of a pivot on (2, 5)
  tableau.decimalCells[2][5] = 1;
  EXPECT_EQ(stepText(tableau, optionsFor(kDecimal, kPattern)),
            toProgramText(" A táblázat a(z)  1. módosítás után :\n"
                          "\n"
                          "     1 2 3 4 5\n"
                          "   -----------\n"
                          " e1| o o o o o\n"
                          " A5| o o o o 1\n"));
}

// The display mode governs the screen alone: the transcript gets the numbers even when the screen
// shows the pattern, and its fractions have wider fields than the screen's.
TEST(StepDisplay, PatternScreenWithValueRowsInTheTranscript) {
  const Tableau tableau = firstStepExample();
  const RunOptions options = optionsFor(kRational, kPattern);
  std::string screenText;
  std::string fileText;
  testing::MemoryStreams console("", screenText);
  testing::MemoryStreams fileStreams("", fileText);
  TextSink screen = console.outputSink(64);
  TextSink file = fileStreams.outputSink(128);
  showStepTableau(screen, tableau, options, &file);
  // Both sinks must be flushed before their texts are compared. The transcript rows come to 2 * 48
  // = 96 bytes, less than the buffer of 128, so without the flush fileText would still be empty.
  flushSink(screen);
  flushSink(file);
  EXPECT_EQ(screenText, stepText(tableau, options));
  // Only the rows reach the transcript: no title, header or empty line.
  EXPECT_EQ(fileText,
            " A1|     1/     1      1/     2     -7/     4 \r\n"
            " e2|     0/     1     -3/     8     47/     4 \r\n");
  EXPECT_EQ(fileText, written([&](TextSink& s) {
              const RowTarget targets[] = {{s, CellFormat::TranscriptValues}};
              writeTableauRows(targets, tableau, kRational);
            }));
}

// One sink in both roles makes the writing order visible: label and bar for the screen, then for
// the transcript, then each cell twice, with two places and with four. Both targets end the row,
// hence the two line ends after it.
TEST(StepDisplay, TranscriptOnTheScreenInterleavesCellByCell) {
  const Tableau tableau = firstStepExample();
  const RunOptions options = optionsFor(kDecimal, kValues);
  const std::string text = written([&](TextSink& s) { showStepTableau(s, tableau, options, &s); });
  EXPECT_EQ(text, toProgramText(" A táblázat a(z)  1. módosítás után :\n"
                                "\n"
                                " A1| A1|"
                                "  1.00 " "    1.0000 "
                                "  0.50 " "    0.5000 "
                                " -1.75 " "   -1.7500 "
                                "\n\n"
                                " e2| e2|"
                                "  0.00 " "    0.0000 "
                                " -0.38 " "   -0.3750 "
                                " 11.75 " "   11.7500 "
                                "\n\n"));
}

// The rows on the screen and a transcript of its own, with the N-th write
// of either failing, for every N. The pieces of a row go to the screen and
// the transcript in turn (label and bar, each cell, the line end), each
// sink passing its buffer on when it is full. When a write fails, the
// other sink must hold exactly the pieces before the failing one; what
// the failing sink passed on before stays, its failing block is lost.
// Cells of every way a text is made, in both arithmetics: zeros of both
// signs, decimals below 16 and below 128, wider ones and one past its
// field; fractions of two integers below 100 in magnitude, of signs either
// way, ones with a wider numerator or denominator, and integers beyond 64
// bits.
TEST(StepDisplay, AFailingWriteLeavesTheOtherSinkThePiecesBeforeIt) {
  // 35 cells are enough to use every sample. The index i * 3 + j runs through 4 to 22 without a
  // gap and so meets all eleven decimals; i * 2 + j runs through 3 to 17 and meets all nine
  // fractions. Those changed in row 3 also occur unchanged in other rows.
  Tableau tableau = columnsOnly(7);
  tableau.rowCount = 5;
  const double cells[] = {0.0, -0.0, 1.0, -2.5, 0.125, 15.9999, 99.995, 123.456, -98765.4321, 7.0 / 3, 1e9};
  const std::pair<int, int> fractions[] = {{0, 1}, {-3, 4}, {99, -99}, {-99, 1}, {100, 3},
                                           {7, -100}, {-123456, 789}, {5, 2147483647}, {-10, 10}};
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 7; ++j) {
      tableau.decimalCells[i][j] = cells[(i * 3 + j) % std::size(cells)];
      std::tie(tableau.numerators[i][j], tableau.denominators[i][j]) = fractions[(i * 2 + j) % std::size(fractions)];
    }
  }
  // Integers beyond 64 bits, which a row writes piece by piece, in row 3.
  tableau.numerators[3][4] = integerOf(BigInt("-123456789012345678901234567890"));
  tableau.denominators[3][6] = integerOf(BigInt("98765432109876543210987654321"));
  for (const ArithmeticMode arithmetic : {kDecimal, kRational}) {
    SCOPED_TRACE(arithmetic == kDecimal ? "Decimal" : "Rational");
    // The pieces in the order the sinks take them: screen, transcript, ...
    struct Piece {
      bool toTranscript;
      std::string text;
    };
    // This order has to follow writeTableauRows exactly, since a failure in one sink is judged by
    // what the other had been given before it. The texts come from cellText, so this test checks
    // order and loss, not the look of a cell.
    std::vector<Piece> pieces;
    for (int i = 1; i <= 5; ++i) {
      for (const bool transcript : {false, true}) pieces.push_back({transcript, tableau.rowLabels[i] + "|"});
      for (int j = 1; j <= 7; ++j) {
        pieces.push_back({false, cellText(tableau, i, j, arithmetic, CellFormat::ScreenValues)});
        pieces.push_back({true, cellText(tableau, i, j, arithmetic, CellFormat::TranscriptValues)});
      }
      for (const bool transcript : {false, true}) pieces.push_back({transcript, "\r\n"});
    }
    // Other screen buffer sizes move the points where the screen passes a block on, so the failing
    // write falls in different pieces and in a different order relative to the transcript's
    // writes.
    for (const std::size_t screenBuffer : {kConsoleBufferSize, std::size_t{100}, std::size_t{333}}) {
      // The loop has no bound of its own. It ends with the first N beyond the last write the rows
      // cause, and that final round also checks both texts in full with nothing lost.
      for (std::int64_t failAt = 1;; ++failAt) {
        SCOPED_TRACE("screen buffer " + std::to_string(screenBuffer) + ", failing write " + std::to_string(failAt));
        // What the model of the pieces says: the writes in order until the
        // failing one, and what each sink passed on or still holds then.
        const std::size_t blocks[2] = {screenBuffer, kFileBufferSize};
        std::string streams[2];
        std::size_t passed[2] = {0, 0};
        std::int64_t writes = 0;
        int failedSink = -1;
        for (const Piece& piece : pieces) {
          std::string& stream = streams[piece.toTranscript];
          for (const char c : piece.text) {
            stream += c;
            // A block goes out as soon as its last byte arrives, not when the next byte finds no
            // room: with a buffer of 100, the hundredth byte causes the first write. `writes`
            // counts both sinks together. On the failing write `passed` is left as it was, so the
            // lost block can be cut off afterwards.
            if (stream.size() - passed[piece.toTranscript] == blocks[piece.toTranscript]) {
              if (++writes == failAt) {
                failedSink = piece.toTranscript;
                break;
              }
              passed[piece.toTranscript] = stream.size();
            }
          }
          // The break above leaves only the loop over characters; this one stops the remaining
          // pieces, which the real run does not reach once the failure is thrown.
          if (failedSink >= 0) break;
        }
        std::string expected[2] = {streams[0], streams[1]};
        // The failed sink keeps only the blocks passed on earlier. The other keeps its whole
        // stream, including bytes still in its buffer, because the flushes below deliver them.
        if (failedSink >= 0) expected[failedSink].resize(passed[failedSink]);

        std::string shown;
        std::string recorded;
        // One object serves both streams, so the N-th write is counted across screen and
        // transcript, as `writes` is in the model.
        testing::WriteFaults faults(failAt);
        testing::MemoryStreams console("", shown, {}, &faults);
        testing::MemoryStreams fileStreams("", recorded, {}, &faults);
        TextSink screen = console.outputSink(screenBuffer);
        TextSink file = fileStreams.outputSink(kFileBufferSize);
        const RowTarget targets[] = {{screen, CellFormat::ScreenValues}, {file, CellFormat::TranscriptValues}};
        bool failed = false;
        try {
          writeTableauRows(targets, tableau, arithmetic);
        } catch (const Failure&) {
          failed = true;
        }
        // As the failure ending does, each sink passes on what it holds (the
        // model counts no write beyond the rows).
        faults.failAt = 0;
        // These flushes must add nothing to a sink that failed, as its expected text stops at its
        // last delivered block. The other sink hands over here the pieces it was still holding.
        flushQuietly(screen);
        flushQuietly(file);
        EXPECT_EQ(failed, failedSink >= 0);
        EXPECT_EQ(shown, expected[0]);
        EXPECT_EQ(recorded, expected[1]);
        if (!failed) break;
      }
    }
  }
}

// A count of zero or below gives no columns or rows, yet the title, the blanks that begin the
// header and the start of the rule remain. Counts that are too large stop at 30 in both
// directions.
TEST(ScreenDisplay, CountsOutsideTheStoreKeepToTheGrids) {
  Tableau tableau = columnsOnly(0);
  tableau.rowCount = 2;
  EXPECT_EQ(startingText(tableau, optionsFor(kDecimal, kValues)),
            toProgramText(" Az eredeti táblázat :\n"
                          "\n"
                          "   \n"
                          "    \n"
                          " e1|\n"
                          " e2|\n"));
  tableau.columnCount = -3;
  tableau.rowCount = 1;
  tableau.stepCount = 2;
  EXPECT_EQ(stepText(tableau, optionsFor(kRational, kPattern)),
            toProgramText(" A táblázat a(z)  2. módosítás után :\n"
                          "\n"
                          "    \n"
                          "   -\n"
                          " e1|\n"));
  tableau.rowCount = -1;
  EXPECT_EQ(startingText(tableau, optionsFor(kDecimal, kPattern)),
            toProgramText(" Az eredeti táblázat :\n"
                          "\n"
                          "   \n"
                          "    \n"));

  // Beyond the store: 30 rows of 30 cells, the last one "e30|".
  tableau.rowCount = 45;
  tableau.columnCount = 31;
  const std::string text = stepText(tableau, optionsFor(kDecimal, kValues));
  // A two-digit row label fills the three places itself, so this row starts without a blank.
  std::string lastRow = "e30|";
  for (int j = 0; j < 30; ++j) lastRow += "  0.00 ";
  EXPECT_TRUE(text.ends_with("\r\n" + lastRow + "\r\n"));
  // Each row has one bar and this display has none elsewhere, so thirty bars mean thirty rows
  // although rowCount is 45.
  EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 30);
}

}  // namespace
}  // namespace kvadrix5
