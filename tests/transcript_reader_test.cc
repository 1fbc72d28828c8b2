// The transcript read back into the model of its run: the sessions'
// expected transcripts, every prefix of a short one, and files that are no
// transcript, each refused at the line where it stops being one.
#include "record/transcript_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/big_integer.h"
#include "output/transcript.h"
#include "tests/output_test_text.h"
#include "tests/session_files.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::kSessions;
using testing::readFile;
using testing::toProgramText;

// The expected files are kept as readable UTF-8 with LF, so they are turned into the program's
// code page and CR LF before the reader sees them.
std::string expectedTranscript(const std::string& session, const std::string& file) {
  return toProgramText(readFile(kSessions / session / "expected_files" / file));
}

// Takes the cells in stored order, row by row: in a tableau of 2 rows and 3 columns, the fourth
// value is cell (2, 1).
std::vector<double> decimals(const RecordedTableau& tableau) {
  std::vector<double> values;
  for (const RecordedCell& cell : tableau.cells) values.push_back(cell.decimal);
  return values;
}

TEST(TranscriptReader, ReadsADecimalRunAtItsFourDecimals) {
  const TranscriptReading reading = readTranscript(expectedTranscript("keyboard_decimal", "t.txt"));
  EXPECT_EQ(reading.error, "");
  EXPECT_EQ(reading.errorLine, 0);
  // Three tableaux are the entered one and the results of two steps, so `steps` holds two entries.
  ASSERT_EQ(reading.tableaux, 3);
  const RunRecord& record = reading.record;
  EXPECT_EQ(record.arithmetic, ArithmeticMode::Decimal);
  EXPECT_EQ(record.decimalsKnown, 4);
  EXPECT_EQ(record.entered.rowLabels, (std::vector<std::string>{"e1", "e2"}));
  EXPECT_EQ(record.entered.columnLabels, (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(decimals(record.entered), (std::vector<double>{2, 1, -3.5, 1, 0.125, 10}));
  ASSERT_EQ(record.steps.size(), 2u);
  EXPECT_EQ(record.steps[0].pivot, (RecordedPivot{1, 1, "e1", "A1"}));
  // The pivot (1, 1) puts the label of column 1 in place of that of row 1; row 2 keeps its own.
  EXPECT_EQ(record.steps[0].after.rowLabels, (std::vector<std::string>{"A1", "e2"}));
  EXPECT_EQ(decimals(record.steps[0].after), (std::vector<double>{1, 0.5, -1.75, 0, -0.375, 11.75}));
  EXPECT_EQ(record.steps[1].pivot, (RecordedPivot{2, 2, "e2", "A2"}));
  // The second step divides row 2 by -0.375: 11.75 / -0.375 = -31.333..., known here only to four
  // decimals, and 0 / -0.375 = -0.0. Comparing vectors treats -0.0 and 0.0 as equal, so the sign
  // needs the separate check that follows.
  EXPECT_EQ(decimals(record.steps[1].after), (std::vector<double>{1, 0, 13.9167, -0.0, 1, -31.3333}));
  // "-0.0000" keeps its sign.
  EXPECT_TRUE(std::signbit(record.steps[1].after.at(2, 1).decimal));
}

TEST(TranscriptReader, ReadsFractionsReduced) {
  const TranscriptReading reading = readTranscript(expectedTranscript("keyboard_rational_transcript", "r.txt"));
  EXPECT_EQ(reading.error, "");
  ASSERT_EQ(reading.tableaux, 3);
  const RunRecord& record = reading.record;
  EXPECT_EQ(record.arithmetic, ArithmeticMode::Rational);
  // at() counts rows and columns from 1, like the labels. Fractions are compared exactly, since a
  // transcript writes them without rounding.
  EXPECT_EQ(record.entered.at(1, 1), recordedFraction(1, 2));
  EXPECT_EQ(record.entered.at(2, 1), recordedFraction(-2, 3));
  EXPECT_EQ(record.steps[0].after.at(2, 2), recordedFraction(24, 5));
  EXPECT_EQ(record.steps[1].pivot, (RecordedPivot{2, 2, "e2", "A2"}));
  EXPECT_EQ(record.steps[1].after.at(1, 3), recordedFraction(-53, 36));
  EXPECT_EQ(record.steps[1].after.at(2, 3), recordedFraction(5, 216));
}

// What the writer writes of each line form, the opening to a second step,
// read back as the tableaux it was written from: in a Decimal run values
// that four decimals or the scientific form hold exactly, in a Rational run
// fractions beyond 64 bits too.
TEST(TranscriptReader, ReadsBackEveryLineFormTheWriterWrites) {
  for (const ArithmeticMode arithmetic : {ArithmeticMode::Decimal, ArithmeticMode::Rational}) {
    SCOPED_TRACE(arithmetic == ArithmeticMode::Decimal ? "Decimal" : "Rational");
    RunOptions options;
    options.arithmeticMode = arithmetic;
    options.comment = "a remark";
    const Tableau entered = testing::enteredExample();
    const Tableau first = testing::firstStepExample();
    Tableau second = first;
    second.rowLabels[2] = second.columnLabels[2];
    second.decimalCells[1][2] = 1.5e36;
    second.decimalCells[2][1] = -0.0;
    second.numerators[1][2] = integerOf(-BigInt("340282366920938463463374607431768211457"));
    second.denominators[1][2] = integerOf(BigInt("18446744073709551616"));

    const std::string bytes = testing::written([&](TextSink& sink) {
                                writeTranscriptOpening(sink, "t.txt");
                                writeTranscriptHeader(sink, entered, options);
                              }) +
                              transcriptStepText(1, 1, first, arithmetic) + transcriptStepText(2, 2, second, arithmetic);
    const TranscriptReading reading = readTranscript(bytes);
    EXPECT_EQ(reading.error, "");
    ASSERT_EQ(reading.tableaux, 3);
    EXPECT_EQ(reading.record.arithmetic, arithmetic);
    EXPECT_EQ(reading.record.entered, recordedTableau(entered, arithmetic));
    ASSERT_EQ(reading.record.steps.size(), 2u);
    EXPECT_EQ(reading.record.steps[0].pivot, (RecordedPivot{1, 1, "e1", "A1"}));
    EXPECT_EQ(reading.record.steps[0].after, recordedTableau(first, arithmetic));
    EXPECT_EQ(reading.record.steps[1].pivot, (RecordedPivot{2, 2, "e2", "A2"}));
    EXPECT_EQ(reading.record.steps[1].after, recordedTableau(second, arithmetic));
  }
}

// Lines 1 to 23 of a transcript, up to the rule, with the given arithmetic
// line and counts line; then the rows as given.
std::string transcriptOf(std::string_view arithmetic, std::string_view counts, std::string_view header,
                         std::string_view rule, std::string_view rest) {
  return toProgramText(std::string(" filename: t.txt\n program:  Kvadrix5\n\nVARDOLIX, MEGADOTT FÖELEMEK ALAPJAN\n\n"
                                   "any credit line\n\n\n\n\nthe remark\n\n\n\n adatfile:  kézi beolvasás \n") +
                       " tizedestört = " + std::string(arithmetic) + "\n\n sorok és oszlopok száma:    " +
                       std::string(counts) + "\n\n A beolvasott mátrix : \n\n" + std::string(header) + "\n" +
                       std::string(rule) + "\n" + std::string(rest));
}

// A 2 x 2 Decimal run with one step, as the program writes it.
const std::string kSmallRun = transcriptOf(".True.", "2 ; 2", "           A1         A2", std::string(22, '-'),
                                           " e1|    4.0000     2.0000 \n"
                                           " e2|    1.0000    -3.0000 \n"
                                           "\n"
                                           "\n"
                                           "A föelem sora és oszlopa:  1 , 1\n"
                                           "\n"
                                           " A1|    1.0000     0.5000 \n"
                                           " e2|    0.0000    -3.5000 \n");

// Every prefix of the small run, cut at any byte: the tableaux whose last
// row is whole are read, and only a prefix that ends after a whole tableau
// (line 26, after the entered one and its empty line, or line 31) has no
// error; any other names the line where the file ends.
TEST(TranscriptReader, APrefixGivesItsWholeTableauxAndAnErrorForTheRest) {
  const TranscriptReading whole = readTranscript(kSmallRun);
  ASSERT_EQ(whole.error, "");
  ASSERT_EQ(whole.tableaux, 2);
  // Both ends are included: size 0 is the empty file, and the last size is the whole run.
  for (std::size_t size = 0; size <= kSmallRun.size(); ++size) {
    const std::string prefix = kSmallRun.substr(0, size);
    SCOPED_TRACE("the first " + std::to_string(size) + " bytes");
    int lines = 0;
    // Counts whole lines only. A cut between CR and LF leaves its line uncounted, so it is
    // expected to be reported as ending in the middle of that line.
    for (std::size_t at = prefix.find("\r\n"); at != std::string::npos; at = prefix.find("\r\n", at + 2)) ++lines;
    const bool endsAfterALine = prefix.empty() || prefix.ends_with("\r\n");
    const TranscriptReading reading = readTranscript(prefix);
    // A tableau counts as soon as its last row is whole: 24 lines give none, 25 give the entered
    // one, and 31 give the step's as well.
    const int tableaux = lines >= 31 ? 2 : lines >= 25 ? 1 : 0;
    EXPECT_EQ(reading.tableaux, tableaux);
    if (tableaux >= 1) {
      EXPECT_EQ(reading.record.entered, whole.record.entered);
    }
    EXPECT_EQ(reading.record.steps.size(), static_cast<std::size_t>(tableaux >= 2 ? 1 : 0));
    if (endsAfterALine && (lines == 26 || lines == 31)) {
      EXPECT_EQ(reading.error, "");
      EXPECT_EQ(reading.errorLine, 0);
    } else {
      EXPECT_EQ(reading.errorLine, lines + 1);
      const std::string ends = endsAfterALine ? ": the file ends where " : ": the file ends in the middle of ";
      EXPECT_TRUE(reading.error.starts_with("line " + std::to_string(lines + 1) + ends)) << reading.error;
    }
  }
}

// The transcript with its line `line` replaced by `bytes`.
std::string replacedLine(const std::string& transcript, int line, std::string_view bytes) {
  std::size_t start = 0;
  for (int k = 1; k < line; ++k) start = transcript.find("\r\n", start) + 2;
  const std::size_t end = transcript.find("\r\n", start);
  // The old line's CR LF is kept, so `bytes` comes without a line end and the lines after it keep
  // their numbers.
  return transcript.substr(0, start) + std::string(bytes) + transcript.substr(end);
}

// The small run with line `line` replaced by a readable text.
std::string smallRunWith(int line, std::string_view utf8) {
  return replacedLine(kSmallRun, line, toProgramText(utf8));
}

TEST(TranscriptReader, NamesTheLineWhereAFileIsNoTranscript) {
  // The messages are UTF-8 and show what was found as code page 852 reads it, so the bytes C3 96
  // appear as "├ľ". In the row cases a decimal cell takes at least ten characters and then a
  // blank: "4.000" is one digit short and spoils cell 1, while a missing last blank spoils only
  // cell 2.
  const struct {
    std::string bytes;
    int line;
    std::string error;
  } cases[] = {
      {"", 1, "line 1: the file ends where a transcript's first line, \" filename: \" and the file's name should follow"},
      {"{\"format\":\"kvadrix5-record\",\"version\":1}\n", 1,
       "line 1: the line ends with a line feed alone; a transcript's lines end with CR LF"},
      {"{\"format\":\"kvadrix5-record\",\"version\":1}\r\n", 1,
       "line 1: expected a transcript's first line, \" filename: \" and the file's name, found "
       "\"{\"format\":\"kvadrix5-record\",\"version\":1}\""},
      {smallRunWith(2, " program:  Kvadrix4"), 2,
       "line 2: expected \" program:  Kvadrix5\", found \" program:  Kvadrix4\""},
      // A transcript turned into UTF-8 is not the program's.
      {replacedLine(kSmallRun, 4, "VARDOLIX, MEGADOTT F\xC3\x96" "ELEMEK ALAPJAN"), 4,
       "line 4: expected \"VARDOLIX, MEGADOTT FÖELEMEK ALAPJAN\", found \"VARDOLIX, MEGADOTT F├ľELEMEK ALAPJAN\""},
      {smallRunWith(7, "not empty"), 7, "line 7: expected an empty line, found \"not empty\""},
      {smallRunWith(16, " tizedestört = .Maybe."), 16,
       "line 16: expected the arithmetic, \" tizedestört = .True.\" or \".False.\", found \".Maybe.\""},
      {smallRunWith(18, " sorok és oszlopok száma:    31 ; 2"), 18,
       "line 18: expected the counts, \" sorok és oszlopok száma:    \" then the rows, \" ; \" and the columns, "
       "at most 30 each, found \"31 ; 2\""},
      {smallRunWith(18, " sorok és oszlopok száma:    2 ; 3"), 22,
       "line 22: expected the labels of 3 columns, found \"           A1         A2\""},
      {smallRunWith(24, " e2|    4.0000     2.0000 "), 24,
       "line 24: expected row 1 of the entered tableau, labelled \" e1\", found \" e2|    4.0000     2.0000 \""},
      {smallRunWith(24, " e1|    4.000     2.0000 "), 24,
       "line 24: cell 1 of row 1 of the entered tableau, labelled \" e1\" is not a decimal as the transcript "
       "writes it: \"    4.000     2.0000 \""},
      {smallRunWith(24, " e1|    4.0000     2.0000"), 24,
       "line 24: cell 2 of row 1 of the entered tableau, labelled \" e1\" is not a decimal as the transcript "
       "writes it: \"    2.0000\""},
      {smallRunWith(24, " e1|4.0000     2.0000 "), 24,
       "line 24: cell 1 of row 1 of the entered tableau, labelled \" e1\" is not a decimal as the transcript "
       "writes it: \"4.0000     2.0000 \""},
      {smallRunWith(25, " e2|    1.0000    -3.0000     5.0000 "), 25,
       "line 25: row 2 of the entered tableau, labelled \" e2\" holds more than 2 cells: \"    5.0000 \""},
      {smallRunWith(28, "A föelem sora és oszlopa:  3 , 1"), 28,
       "line 28: expected the pivot of step 1, \"A föelem sora és oszlopa: \" then a row and a column of the "
       "tableau, found \" 3 , 1\""},
      {smallRunWith(28, "A föelem sora és oszlopa: 1 , 1"), 28,
       "line 28: expected the pivot of step 1, \"A föelem sora és oszlopa: \" then a row and a column of the "
       "tableau, found \"1 , 1\""},
      // After the pivot (1, 1) row 1 bears the label of column 1.
      {smallRunWith(30, " e1|    1.0000     0.5000 "), 30,
       "line 30: expected row 1 of step 1, labelled \" A1\", found \" e1|    1.0000     0.5000 \""},
      {kSmallRun + "\r\n\r\n", 33,
       "line 33: expected the pivot of step 2, \"A föelem sora és oszlopa: \" then a row and a column of the "
       "tableau, found \"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const TranscriptReading reading = readTranscript(c.bytes);
    // The number is also part of the message, but callers get it as a field of its own, so both
    // are checked.
    EXPECT_EQ(reading.errorLine, c.line);
    EXPECT_EQ(reading.error, c.error);
  }
}

// Every decimal text reads to its nearest double, as std::from_chars reads
// it: short texts, the last of 15 digits and the first of 16 (where 2^53
// over 10^4 falls), and texts of random digits of every length.
TEST(TranscriptReader, ReadsEachDecimalTextToItsNearestDouble) {
  std::vector<std::string> texts = {"0.0001",           "-0.0003",          "1.1000",          "-9.9999",
                                    "123456789.0123",   "99999999999.9999", "-0.0000",         "900719925474.0991",
                                    "900719925474.0992", "900719925474.0993", "999999999999.9999", "12.3457"};
  std::uint64_t random = 12345;
  for (int length = 5; length <= 17; ++length) {
    for (int k = 0; k < 8; ++k) {
      std::string digits;
      for (int d = 0; d < length; ++d) {
        random = random * 6364136223846793005u + 1442695040888963407u;
        digits += static_cast<char>('0' + (random >> 33) % 10);
      }
      digits.insert(digits.size() - 4, ".");
      const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 6);
      texts.push_back(((random >> 20) % 2 == 0 ? "" : "-") + digits.substr(first));
    }
  }
  // A tableau has at most 30 columns: the texts go in rows of a few runs.
  for (std::size_t from = 0; from < texts.size(); from += 29) {
    const std::vector<std::string> some(texts.begin() + static_cast<std::ptrdiff_t>(from),
                                        texts.begin() + static_cast<std::ptrdiff_t>(std::min(from + 29, texts.size())));
    std::string header = "  ";
    std::string row = " e1|";
    for (std::size_t j = 1; j <= some.size(); ++j) {
      const std::string label = "A" + std::to_string(j);
      header += std::string(11 - label.size(), ' ') + label;
      row += std::string(some[j - 1].size() < 10 ? 10 - some[j - 1].size() : 0, ' ') + some[j - 1] + " ";
    }
    const TranscriptReading reading =
        readTranscript(transcriptOf(".True.", "1 ; " + std::to_string(some.size()),
                                    header,
                                    std::string(11 * some.size(), '-'), row + "\n\n"));
    ASSERT_EQ(reading.error, "");
    ASSERT_EQ(reading.record.entered.cells.size(), some.size());
    for (std::size_t j = 0; j < some.size(); ++j) {
      double expected = 0;
      std::from_chars(some[j].data(), some[j].data() + some[j].size(), expected);
      const double read = reading.record.entered.cells[j].decimal;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected)) << some[j];
    }
  }
}

// Cells wider than their fields, the scientific form, fractions at the ends
// of 32 bits, a negative zero and texts with a lone CR, in one run.
TEST(TranscriptReader, ReadsWideCellsAndTypedTextsAsWritten) {
  const std::string decimal =
      replacedLine(replacedLine(transcriptOf(".True.", "1 ; 6", "           A1         A2         A3         A4         A5         A6",
                                             std::string(66, '-'),
                                             " e1|123456.5000  1.3E+0036 -2.7E+0040    -0.0000  1.8E+0308 -1.8E+0308 \n\n"),
                                1, " filename: t\r.txt"),
                   11, "a remark\r with a CR");
  const TranscriptReading reading = readTranscript(decimal);
  EXPECT_EQ(reading.error, "");
  ASSERT_EQ(reading.tableaux, 1);
  // The largest doubles round to a text beyond the double range.
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(decimals(reading.record.entered),
            (std::vector<double>{123456.5, 1.3e36, -2.7e40, -0.0, largest, -largest}));
  EXPECT_TRUE(std::signbit(reading.record.entered.at(1, 4).decimal));

  const std::string rational = transcriptOf(".False.", "1 ; 3", "           A1         A2         A3",
                                            std::string(33, '-'),
                                            " e1|-2147483648/     1      3/-2147483648      2/    -4 \n\n");
  const TranscriptReading fractions = readTranscript(rational);
  EXPECT_EQ(fractions.error, "");
  ASSERT_EQ(fractions.tableaux, 1);
  EXPECT_EQ(fractions.record.entered.at(1, 1), recordedFraction(-2147483648LL, 1));
  EXPECT_EQ(fractions.record.entered.at(1, 2), recordedFraction(-3, 2147483648LL));
  EXPECT_EQ(fractions.record.entered.at(1, 3), recordedFraction(-1, 2));

  // Integers beyond 64 bits, as a step writes them, read back whole.
  const TranscriptReading wide = readTranscript(
      transcriptOf(".False.", "1 ; 2", "           A1         A2", std::string(22, '-'),
                   " e1|-9903520295836298136220860413/2147483646 4611686014132420609/     1 \n\n"));
  EXPECT_EQ(wide.error, "");
  ASSERT_EQ(wide.tableaux, 1);
  EXPECT_EQ(wide.record.entered.at(1, 1).numerator, RecordedInteger("-9903520295836298136220860413"));
  EXPECT_EQ(wide.record.entered.at(1, 1).denominator, 2147483646);
  EXPECT_EQ(wide.record.entered.at(1, 2), recordedFraction(std::int64_t{4611686014132420609}, 1));

  // A count of 0 or below shows no rows; nothing follows but the empty line.
  const TranscriptReading empty = readTranscript(transcriptOf(".True.", "-3 ; 2", "           A1         A2",
                                                              std::string(22, '-'), "\n"));
  EXPECT_EQ(empty.error, "");
  EXPECT_EQ(empty.record.entered.rowCount, 0);
  EXPECT_EQ(empty.record.entered.columnCount, 2);
}

}  // namespace
}  // namespace kvadrix5
