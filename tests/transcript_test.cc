/*
 * Compares the transcript byte for byte: written collects what the writers put into a TextSink,
 * and toProgramText turns the expected UTF-8 text into the program's bytes, with CR LF for each
 * line end. The expected headers come from titleBlock and enteredBlock, so the keyboard, data file
 * and whole-file tests share one layout. The wide and out-of-range cases build their own Tableau
 * and measure the lines instead. oneStepTranscript sends opening, header, pivot record and step
 * rows to one sink in that order.
 */
#include "output/transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "output/screen.h"
#include "tests/output_test_text.h"
#include "tests/test_support.h"
#include "text/dialog_texts.h"

namespace kvadrix5 {
namespace {

using testing::enteredExample;
using testing::firstStepExample;
using testing::toProgramText;
using testing::written;

// dataFromFile keeps its default, for which the header is expected to name keyboard entry. The
// comment is plain ASCII, the same bytes in UTF-8 and code page 852, so titleBlock can take it
// unconverted.
RunOptions keyboardDecimal() {
  RunOptions options;
  options.transcriptOn = true;
  options.transcriptFileName = "jegyzet.txt";
  options.comment = "Proba futas";
  options.arithmeticMode = ArithmeticMode::Decimal;
  return options;
}

// Lines 3 to 14: title, credit line and comment with their empty lines.
std::string titleBlock(const std::string& comment) {
  // The comment is joined in after the conversion, so callers pass it already in the program's
  // bytes; converting it here would garble accented letters.
  return toProgramText(
             "\n"
             "VARDOLIX, MEGADOTT FÖELEMEK ALAPJAN\n"
             "\n"
             "Kvadrix5 fejlesztöi, 2026. december\n"
             "\n\n\n\n") +
         comment + toProgramText("\n\n\n\n");
}

// Lines 15 to 24 + m of a run of the 2 x 3 example: where its data came
// from, its arithmetic (".True." or ".False."), the counts and its entered
// rows, each row with its line end.
std::string enteredBlock(std::string_view source, std::string_view decimal, std::string_view rows) {
  return toProgramText(std::string(" adatfile: ") + std::string(source) + "\n" +
                       " tizedestört = " + std::string(decimal) + "\n"
                       "\n"
                       " sorok és oszlopok száma:    2 ; 3\n"
                       "\n"
                       " A beolvasott mátrix : \n"
                       "\n"
                       "           A1         A2         A3\n"
                       "---------------------------------\n" +
                       std::string(rows) + "\n");
}

// Lines 3 to 24 + m of the keyboard Decimal run of the 2 x 3 example.
std::string keyboardDecimalHeader() {
  return titleBlock("Proba futas") + enteredBlock(" kézi beolvasás ", ".True.",
                                                  " e1|    2.0000     1.0000    -3.5000 \n"
                                                  " e2|    1.0000     0.1250    10.0000 \n");
}

TEST(TranscriptOpening, NamesTheFileAsTypedAndTheProgram) {
  EXPECT_EQ(written([](TextSink& s) { writeTranscriptOpening(s, " jegyzet.txt "); }),
            toProgramText(" filename:  jegyzet.txt \n"
                          " program:  Kvadrix5\n"));
  EXPECT_EQ(written([](TextSink& s) { writeTranscriptOpening(s, ""); }),
            toProgramText(" filename: \n"
                          " program:  Kvadrix5\n"));
}

TEST(TranscriptHeader, KeyboardEntryInDecimalArithmetic) {
  const Tableau tableau = enteredExample();
  const RunOptions options = keyboardDecimal();
  EXPECT_EQ(written([&](TextSink& s) { writeTranscriptHeader(s, tableau, options); }),
            keyboardDecimalHeader());
}

TEST(TranscriptHeader, DataFileEntryInRationalArithmetic) {
  const Tableau tableau = enteredExample();
  RunOptions options = keyboardDecimal();
  options.dataFromFile = true;
  // The leading blank belongs to the name and must survive, which gives two blanks after the
  // colon.
  options.dataFileName = " adat.txt";
  options.arithmeticMode = ArithmeticMode::Rational;
  // The comment goes back byte for byte, blanks and accented letters included.
  options.comment = toProgramText("  Próba, második  ");
  EXPECT_EQ(written([&](TextSink& s) { writeTranscriptHeader(s, tableau, options); }),
            titleBlock(toProgramText("  Próba, második  ")) +
                enteredBlock(" adat.txt", ".False.",
                             " e1|     2/     1      1/     1     -7/     2 \n"
                             " e2|     1/     1      1/     8     10/     1 \n"));
}

TEST(TranscriptHeader, ThirtyColumnsGiveLinesOf332And330Characters) {
  Tableau tableau;
  resetTableau(tableau);
  buildLabels(tableau);
  tableau.rowCount = 1;
  tableau.columnCount = 30;
  const std::string text =
      written([&](TextSink& s) { writeTranscriptHeader(s, tableau, keyboardDecimal()); });
  // An indent of 2, then A1 right-aligned in 11. The match begins where the line does, so the
  // length below is 2 + 30 * 11 = 332.
  const std::string labelsLine = "  " + std::string(8, ' ') + " A1";
  const std::size_t start = text.find(labelsLine);
  // This has to stop the test, since substr throws when its start is npos.
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = text.find("\r\n", start);
  const std::string line22 = text.substr(start, end - start);
  EXPECT_EQ(line22.size(), 332u);
  EXPECT_NE(line22.find("         A9        A10        A11"), std::string::npos);
  EXPECT_EQ(line22.substr(332 - 11), "        A30");
  const std::size_t ruleEnd = text.find("\r\n", end + 2);
  EXPECT_EQ(text.substr(end + 2, ruleEnd - end - 2), std::string(330, '-'));
  // The one row: 4 + 11 * 30 characters of zeros.
  std::string row = " e1|";
  for (int j = 0; j < 30; ++j) row += "    0.0000 ";
  // The comparison runs to the end of the text, so only the row's line end and one empty line may
  // follow it.
  EXPECT_EQ(text.substr(ruleEnd + 2), row + "\r\n\r\n");
}

TEST(TranscriptHeader, CountsOutsideTheStoreShowTheCountsButStayInTheGrids) {
  Tableau tableau;
  resetTableau(tableau);
  buildLabels(tableau);
  tableau.rowCount = 0;
  tableau.columnCount = -2;
  std::string text = written([&](TextSink& s) { writeTranscriptHeader(s, tableau, keyboardDecimal()); });
  // With no columns the label line shrinks to its indent of two blanks and the rule to an empty
  // line; with no rows the closing empty line follows at once.
  EXPECT_TRUE(text.ends_with(toProgramText(" sorok és oszlopok száma:    0 ; -2\n"
                                           "\n"
                                           " A beolvasott mátrix : \n"
                                           "\n"
                                           "  \n"
                                           "\n"
                                           "\n")));

  // Beyond the store: the counts as they stand, 30 rows of 30 cells.
  tableau.rowCount = 31;
  tableau.columnCount = 40;
  text = written([&](TextSink& s) { writeTranscriptHeader(s, tableau, keyboardDecimal()); });
  EXPECT_NE(text.find(toProgramText("száma:    31 ; 40\n")), std::string::npos);
  EXPECT_NE(text.find("\r\n" + std::string(330, '-') + "\r\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 30);
  // The last row takes 4 + 30 * 11 = 334 characters and the two line ends 4 more. Starting 340
  // from the end therefore takes in the CR LF before the row, and shows that e30 fills its label
  // field without a blank.
  EXPECT_EQ(text.substr(text.size() - 340, 6), "\r\ne30|");
}

TEST(PivotRecord, RowAndColumnInFieldsOfTwoThatNeverCut) {
  struct Case {
    int row;
    int column;
    const char* line;
  };
  // Two is a least width: one digit is padded on the left, while 100 takes three places and moves
  // the rest of the line along.
  const Case cases[] = {
      {1, 1, "A föelem sora és oszlopa:  1 , 1"},
      {3, 12, "A föelem sora és oszlopa:  3 ,12"},
      {30, 30, "A föelem sora és oszlopa: 30 ,30"},
      {100, 5, "A föelem sora és oszlopa: 100 , 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written([&](TextSink& s) { writePivotRecord(s, c.row, c.column); }),
              toProgramText(std::string("\n") + c.line + "\n\n"))
        << c.row << "," << c.column;
  }
}

// The whole file of a one-step run: opening, header, pivot record and the
// rows that the step display writes beside the screen.
std::string oneStepTranscript(DisplayMode displayMode) {
  RunOptions options = keyboardDecimal();
  options.displayMode = displayMode;
  // The step display needs a screen sink, but its text is dropped here; only what reaches the file
  // is returned.
  std::string screenText;
  testing::MemoryStreams console("", screenText);
  TextSink screen = console.outputSink(64);
  return written([&](TextSink& file) {
    writeTranscriptOpening(file, options.transcriptFileName);
    writeTranscriptHeader(file, enteredExample(), options);
    writePivotRecord(file, 1, 1);
    showStepTableau(screen, firstStepExample(), options, &file);
  });
}

TEST(TranscriptFile, OneStepRunInValuesMode) {
  // The step rows follow from the entered ones with the pivot 2 at (1, 1): row 1 divided by 2
  // gives 1, 0.5, -1.75, and row 2 less that row gives 0, -0.375, 11.75. The label e1 gives way to
  // A1.
  EXPECT_EQ(oneStepTranscript(DisplayMode::Values),
            toProgramText(" filename: jegyzet.txt\n"
                          " program:  Kvadrix5\n") +
                keyboardDecimalHeader() +
                toProgramText("\n"
                              "A föelem sora és oszlopa:  1 , 1\n"
                              "\n"
                              " A1|    1.0000     0.5000    -1.7500 \n"
                              " e2|    0.0000    -0.3750    11.7500 \n"));
}

TEST(TranscriptFile, PatternModeRecordsTheSameValues) {
  // The display mode governs the screen alone, so the two files must match in every byte.
  EXPECT_EQ(oneStepTranscript(DisplayMode::Pattern), oneStepTranscript(DisplayMode::Values));
}

TEST(CreditLine, IsTheSharedCodePage852Text) {
  EXPECT_EQ(std::string(kCreditLine), toProgramText("Kvadrix5 fejlesztöi, 2026. december"));
}

}  // namespace
}  // namespace kvadrix5
