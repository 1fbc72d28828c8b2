/*
 * Feeds short JSON records, built in memory, to the record reader and checks the values it
 * returns, the messages it gives and how much it keeps of a damaged record. Most inputs start from
 * kEntered and kStep, changed by one textual edit. A fault in the first line comes back as a
 * thrown UnusableInput; a fault in a later line ends the reading, leaves the tableaux before it in
 * the run and puts the reason in stoppedAt. Many messages are compared word for word, so a change
 * of wording in the reader must be made here too.
 */
#include "run/record_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "run/unusable.h"

namespace kvadrix5 {
namespace {

// The refusal of a record, or where its reading stopped after the entered
// tableau ("2 tableaux; line 3: ...").
std::string messageOf(const std::string& record) {
  // Folds both ways of failing into one string, so that a table of cases can hold a single
  // expected text. The count starts at 1 because the entered tableau is not among the steps:
  // kEntered followed by kStep gives "2 tableaux".
  try {
    const RecordReading reading = readRunRecord(record);
    const std::string read = std::to_string(1 + reading.run.steps.size()) + " tableaux";
    return reading.stoppedAt.empty() ? read : read + "; " + reading.stoppedAt;
  } catch (const UnusableInput& unusable) {
    // A refusal has no count before it, which tells it apart from a reading that stopped later.
    // UnusableInput has no base class, so it must be caught by its own type.
    return unusable.message;
  }
}

// The lines of the format's own description.
const std::string kEntered =
    R"({"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":0,"rows":2,"columns":3,)"
    R"("rowLabels":["e1","e2"],"columnLabels":["A1","A2","A3"],"cells":[[1.0,2.5,-0.0],[3.0,4.0,5.0]]})";
// A true pivot of kEntered on (1, 2): row 1 divided by 2.5 is 0.4 1 -0, and row 2 less 4 times
// that is 3 - 1.6 = 1.4, then 0 and 5. The label A2 replaces e1 in the pivot row. Edits to
// kEntered or kStep must keep the two in agreement.
const std::string kStep =
    R"({"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":1,)"
    R"("pivot":{"row":1,"column":2,"rowLabel":"e1","columnLabel":"A2"},"rows":2,"columns":3,)"
    R"("rowLabels":["A2","e2"],"columnLabels":["A1","A2","A3"],"cells":[[0.4,1.0,-0.0],[1.4,0.0,5.0]]})";

TEST(RecordReader, ReadsEveryTableauWithItsPivotAndExactValues) {
  const RunRecord run = readRunRecord(kEntered + "\n" + kStep + "\n").run;
  EXPECT_EQ(run.arithmetic, ArithmeticMode::Decimal);
  EXPECT_EQ(run.decimalsKnown, -1);
  EXPECT_EQ(run.entered.rowCount, 2);
  EXPECT_EQ(run.entered.columnCount, 3);
  EXPECT_EQ(run.entered.rowLabels, (std::vector<std::string>{"e1", "e2"}));
  // Rows and columns count from 1 here, so at(1, 2) is the second cell of the first row.
  EXPECT_EQ(run.entered.at(1, 2).decimal, 2.5);
  // The sign needs signbit, since -0.0 == 0.0 holds and an equality check would pass with the sign
  // lost.
  EXPECT_TRUE(std::signbit(run.entered.at(1, 3).decimal)) << "-0.0 keeps its sign";
  // An ASSERT and not an EXPECT: the next line takes steps[0], which does not exist when the step
  // was not read.
  ASSERT_EQ(run.steps.size(), 1u);
  const RecordedStep& step = run.steps[0];
  EXPECT_EQ(step.pivot.row, 1);
  EXPECT_EQ(step.pivot.column, 2);
  EXPECT_EQ(step.pivot.rowLabel, "e1");
  EXPECT_EQ(step.pivot.columnLabel, "A2");
  EXPECT_EQ(step.after.rowLabels, (std::vector<std::string>{"A2", "e2"}));
  // Exact equality is meant: the text 0.4 must give the same double as the compiler's literal,
  // with no tolerance for a conversion that is off in the last bit.
  EXPECT_EQ(step.after.at(1, 1).decimal, 0.4);
  EXPECT_EQ(step.after.at(2, 1).decimal, 1.4);
}

TEST(RecordReader, ReadsTheShortestTextsBackToTheirDoubles) {
  const RunRecord run = readRunRecord(
      R"({"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":0,"rows":1,"columns":4,)"
      R"("rowLabels":["e1"],"columnLabels":["A1","A2","A3","A4"],"cells":[[0.1,-2.5e-300,1e+300,5e-324]]})")
                            .run;
  EXPECT_EQ(run.entered.at(1, 1).decimal, 0.1);
  EXPECT_EQ(run.entered.at(1, 2).decimal, -2.5e-300);
  EXPECT_EQ(run.entered.at(1, 3).decimal, 1e300);
  // 5e-324 is the short text of the smallest positive double, 2^-1074. A conversion that flushes
  // subnormal numbers to zero would fail here.
  EXPECT_EQ(run.entered.at(1, 4).decimal, std::ldexp(1.0, -1074));
}

// A record's integers are JSON numbers of any length, read exactly.
TEST(RecordReader, KeepsFractionsOfAnySizeReducedWithAPositiveDenominator) {
  // Sixty digits, and 61 once a 0 or a 1 is appended below, far more than a 64-bit integer can
  // hold.
  const std::string big = "123456789012345678901234567890123456789012345678901234567890";
  // The cells also stand on both sides of the 32-bit limit: -2147483648 is the lowest such
  // integer, and 2147483648 is one more than the highest. The record ends in CR LF, which must not
  // count as part of the line.
  const RunRecord run =
      readRunRecord(
          R"({"format":"kvadrix5-record","version":1,"arithmetic":"rational","step":0,"rows":1,"columns":5,)"
          R"("rowLabels":["e1"],"columnLabels":["A1","A2","A3","A4","A5"],)"
          R"("cells":[[[-7,2],[2,4],[-2147483648,1],[-3,2147483648],[-)" +
          big + "0," + big + "1]]]}\r\n")
          .run;
  EXPECT_EQ(run.arithmetic, ArithmeticMode::Rational);
  const auto fraction = [&](int column) {
    return run.entered.at(1, column).numerator.str() + "/" + run.entered.at(1, column).denominator.str();
  };
  EXPECT_EQ(fraction(1), "-7/2");
  // Written as [2,4]: the reader divides out the common factor 2.
  EXPECT_EQ(fraction(2), "1/2");
  EXPECT_EQ(fraction(3), "-2147483648/1");
  EXPECT_EQ(fraction(4), "-3/2147483648");
  // big * 10 and big * 10 + 1 have no common factor: kept as written.
  EXPECT_EQ(fraction(5), "-" + big + "0/" + big + "1");
  // 400 digits over 2 * 10^399: 10^400 - 1 is odd, so nothing divides out
  // but the sign stays on the numerator.
  const std::string nines(400, '9');
  // The denominator has only the prime factors 2 and 5, and a number ending in 9 is divisible by
  // neither, so both parts must come back digit for digit.
  const RunRecord wide =
      readRunRecord(
          R"({"format":"kvadrix5-record","version":1,"arithmetic":"rational","step":0,"rows":1,"columns":1,)"
          R"("rowLabels":["e1"],"columnLabels":["A1"],"cells":[[[-)" +
          nines + ",2" + std::string(399, '0') + "]]]}")
          .run;
  EXPECT_EQ(wide.entered.at(1, 1).numerator.str(), "-" + nines);
  EXPECT_EQ(wide.entered.at(1, 1).denominator.str(), "2" + std::string(399, '0'));
}

TEST(RecordReader, RefusesTheFirstLineThatBreaksTheFormat) {
  // Changes the first occurrence only, in a copy of the line. When the pattern does not occur,
  // find gives npos and std::string::replace throws std::out_of_range, so a mistyped pattern fails
  // the test and does not quietly check an unchanged line.
  const auto replaced = [](std::string line, const std::string& from, const std::string& to) {
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  // Left open inside the first row: a case adds its one cell and then "]]}" to close the row, the
  // cells and the object, as in "[1,0]" + "]]}".
  const std::string rational =
      R"({"format":"kvadrix5-record","version":1,"arithmetic":"rational","step":0,"rows":1,"columns":1,)"
      R"("rowLabels":["e1"],"columnLabels":["A1"],"cells":[[)";
  // As a number this is nearly 10^400, beyond the largest double of about 1.8e308. A message
  // quotes only the first 40 digits of such a cell.
  const std::string digits400(400, '9');
  // Integers are judged by how they are written, so "rows":2.0 is refused although it equals 2.
  // The depth limit of 3 is that of a rational cell, which lies inside cells, a row and its own
  // brackets; [[1],1] opens a fourth level.
  const struct {
    std::string record;
    std::string message;
  } cases[] = {
      {"", "the record is empty"},
      {"\xEF\xBB\xBF\r\n", "the record is empty"},
      {"[1,2]", "line 1: not a JSON object"},
      {replaced(kEntered, "\"version\":1", "\"version\":2"), "line 1: only version 1 of the record is known"},
      {replaced(kEntered, "decimal", "binary"), "line 1: \"arithmetic\" must be \"decimal\" or \"rational\""},
      {replaced(kEntered, "\"rows\":2", "\"rows\":31"), "line 1: \"rows\" must be an integer from 0 to 30"},
      {replaced(kEntered, "\"rows\":2", "\"rows\":2.0"), "line 1: \"rows\" must be an integer from 0 to 30"},
      {replaced(kEntered, "\"rowLabels\"", "\"labels\""), "line 1: no \"rowLabels\""},
      {replaced(kEntered, "\"e2\"", "\"e 2\""),
       "line 1: the label \"e 2\" is not one to three visible ASCII characters"},
      {replaced(kEntered, "\"e2\"", "\"\\u001b[2J\""),
       "line 1: the label \"\\x1b[2J\" is not one to three visible ASCII characters"},
      {replaced(kEntered, "[3.0,4.0,5.0]", "[3.0,4.0]"), "line 1: \"cells\" must be 2 rows of 3 cells"},
      {replaced(kEntered, "2.5", "\"2.5\""), "line 1: a decimal cell must be a number"},
      {replaced(kEntered, "\"step\":0,", "\"step\":0,\"pivot\":{},"), "line 1: the entered tableau has no pivot"},
      {replaced(kEntered, "\"step\":0,", "\"step\":0,\"step\":0,"),
       "line 1: the key \"step\" is given twice in one object"},
      // Numbers beyond a double anywhere: refused, never an abort.
      {replaced(kEntered, "2.5", "1e400"), "line 1: the decimal cell 1e400 is beyond the range of a double"},
      {replaced(kEntered, "2.5", "2E+0308"), "line 1: the decimal cell 2E+0308 is beyond the range of a double"},
      {replaced(kEntered, "2.5", digits400),
       "line 1: the decimal cell " + std::string(40, '9') + "... is beyond the range of a double"},
      {replaced(kEntered, "\"rows\":2", "\"rows\":1e400"), "line 1: \"rows\" must be an integer from 0 to 30"},
      {replaced(kEntered, "\"rows\":2", "\"rows\":" + digits400),
       "line 1: \"rows\" must be an integer from 0 to 30"},
      {replaced(kEntered, "\"version\":1", "\"version\":" + digits400),
       "line 1: only version 1 of the record is known"},
      {replaced(kEntered, "\"step\":0", "\"step\":-" + digits400), "line 1: \"step\" must be 0"},
      {rational + "[1,0]]]}", "line 1: a denominator must be an integer from 1 up"},
      {rational + "[1,-2]]]}", "line 1: a denominator must be an integer from 1 up"},
      {rational + "[1e400,1]]]}", "line 1: a numerator must be an integer"},
      {rational + "[1.0,1]]]}", "line 1: a numerator must be an integer"},
      {rational + "0.5]]}", "line 1: a rational cell must be [numerator, denominator]"},
      // Deeper than a record's values: refused at the first level too many.
      {rational + "[[1],1]]]}", "line 1: values nested deeper than a record's 3 levels"},
      {R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "line 1: values nested deeper than a record's 3 levels"},
  };
  for (const auto& c : cases) {
    // Shortened because the deeply nested case is more than 200,000 characters long and would
    // swamp a failure's output.
    SCOPED_TRACE(c.record.substr(0, 200));
    EXPECT_EQ(messageOf(c.record), c.message);
  }
  // The first 60 characters end inside the string "decimal", so the fault is found at the end of
  // the text, one place further on. Only the start of the message is compared.
  EXPECT_TRUE(messageOf(kEntered.substr(0, 60)).starts_with("line 1: not JSON (at character 61"));
  // The text before the bad byte is 11 characters long, so the fault is at 12, counted from 1. C3
  // opens a two-byte sequence, but 28 cannot continue it; in the next check E2 88 is a three-byte
  // sequence cut short. The position named is where the sequence begins.
  EXPECT_EQ(messageOf("{\"format\":\"\xC3\x28\"}"), "line 1: not UTF-8 (at character 12)");
  EXPECT_EQ(messageOf("{\"format\":\"\xE2\x88"), "line 1: not UTF-8 (at character 12)");
}

// A line longer than any record's is refused before it is taken apart.
TEST(RecordReader, RefusesALineLongerThanAnyRecordsBeforeParsingIt) {
  std::string line = R"({"format":"kvadrix5-record","x":")";
  // The filler alone is as long as the limit, so the text around it takes the line over. The line
  // is closed as proper JSON, which leaves its length as the first thing to object to.
  line.append(kLongestRecordLine, 'a');
  line += "\"}";
  EXPECT_EQ(messageOf(line),
            "line 1: longer than any record line (" + std::to_string(kLongestRecordLine) + " bytes)");
}

// Damage after the entered tableau: what is whole before it is kept, and
// the reading says where it stopped.
TEST(RecordReader, KeepsTheTableauxBeforeADamagedOrCutLine) {
  const auto replaced = [](std::string line, const std::string& from, const std::string& to) {
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  // Blank lines are accepted after the last tableau but stop the reading between two, and they
  // count in the line numbers. The label cases follow the pivot: (1, 2) must be named e1/A2, as
  // before the step, and row 1 must be labelled A2 after it.
  const struct {
    std::string record;
    std::string message;
  } cases[] = {
      {kEntered + "\n" + kStep + "\n", "2 tableaux"},
      {kEntered + "\n" + kStep + "\n\n\r\n", "2 tableaux"},  // a tool's last line ends
      {kEntered + "\n\n" + kStep, "1 tableaux; line 2: an empty line"},
      {kEntered + "\n" + replaced(kStep, "decimal", "rational"),
       "1 tableaux; line 2: \"arithmetic\" is not the first line's \"decimal\""},
      {kEntered + "\n" + replaced(kStep, "\"step\":1", "\"step\":2"), "1 tableaux; line 2: \"step\" must be 1"},
      {kEntered + "\n" +
           replaced(kStep,
                    R"("columns":3,"rowLabels":["A2","e2"],"columnLabels":["A1","A2","A3"],)"
                    R"("cells":[[0.4,1.0,-0.0],[1.4,0.0,5.0]])",
                    R"("columns":2,"rowLabels":["A2","e2"],"columnLabels":["A1","A2"],"cells":[[0.4,1.0],[1.4,0.0]])"),
       "1 tableaux; line 2: a step keeps the counts and the column labels of the entered tableau"},
      {kEntered + "\n" + replaced(kStep, "\"column\":2", "\"column\":4"),
       "1 tableaux; line 2: the pivot column must be an integer from 1 to 3"},
      {kEntered + "\n" + replaced(kStep, "\"rowLabel\":\"e1\"", "\"rowLabel\":\"e2\""),
       "1 tableaux; line 2: the pivot's labels e2/A2 are not those of (1, 2) before the step, e1/A2"},
      {kEntered + "\n" + replaced(kStep, "[\"A2\",\"e2\"]", "[\"e1\",\"e2\"]"),
       "1 tableaux; line 2: the pivot row is not labelled A2 after the step"},
      {kEntered + "\n" + replaced(kStep, "0.4", "1e400"),
       "1 tableaux; line 2: the decimal cell 1e400 is beyond the range of a double"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(messageOf(c.record), c.message);
  }
  // Cut at every byte of the second line: the entered tableau is read, and
  // the cut line is named unless the cut left it whole.
  const std::string whole = kEntered + "\n" + kStep + "\n";
  // Starts with the first line and its line end, and finishes with the whole record less its last
  // line end.
  for (std::size_t end = kEntered.size() + 1; end < whole.size(); ++end) {
    SCOPED_TRACE(end);
    const RecordReading reading = readRunRecord(whole.substr(0, end));
    // The step needs no line end to count as whole, so this holds for the last cut alone.
    const bool stepWhole = end >= kEntered.size() + 1 + kStep.size();
    EXPECT_EQ(reading.run.steps.size(), stepWhole ? 1u : 0u);
    EXPECT_EQ(reading.run.entered.at(1, 2).decimal, 2.5);
    if (!stepWhole && end > kEntered.size() + 1) {
      EXPECT_TRUE(reading.stoppedAt.starts_with("line 2: not JSON")) << reading.stoppedAt;
    }
  }
}

// The lines as JSON tools rewrite them: Python's json.dumps with its
// blanks after ':' and ',', keys in another order, a byte order mark, CR LF,
// keys the reader does not know, escapes in strings.
TEST(RecordReader, ReadsARecordAsJsonToolsRewriteIt) {
  const RunRecord canonical = readRunRecord(kEntered + "\n" + kStep + "\n").run;
  const std::string dumped =
      R"({"format": "kvadrix5-record", "version": 1, "arithmetic": "decimal", "step": 0, "rows": 2, )"
      R"("columns": 3, "rowLabels": ["e1", "e2"], "columnLabels": ["A1", "A2", "A3"], )"
      R"("cells": [[1.0, 2.5, -0.0], [3.0, 4.0, 5.0]]})";
  const std::string reordered =
      R"({"step":1,"cells":[[0.4,1.0,-0.0],[1.4,0.0,5.0]],"rows":2,"columns":3,"arithmetic":"decimal",)"
      R"("rowLabels":["A\u0032","e2"],"columnLabels":["A1","A2","A3"],"note":{"by":"a tool"},)"
      R"("pivot":{"columnLabel":"A2","rowLabel":"e1","column":2,"row":1},"version":1,"format":"kvadrix5-record"})";
  const std::string cases[] = {
      dumped + "\n" + reordered + "\n",
      "\xEF\xBB\xBF" + kEntered + "\r\n" + kStep + "\r\n",
      "\xEF\xBB\xBF" + dumped + "\r\n" + reordered,
  };
  for (const std::string& record : cases) {
    SCOPED_TRACE(record);
    // The check used to recognise a record must accept the same rewritten forms as the reader,
    // byte order mark included.
    EXPECT_TRUE(isRunRecord(record));
    const RecordReading reading = readRunRecord(record);
    EXPECT_EQ(reading.stoppedAt, "");
    EXPECT_EQ(reading.run, canonical);
  }
}

// The page hands a line's cells over as text: a 40-digit numerator is read
// whole.
TEST(RecordReader, ReadsALinesCellsAsTheyAreWritten) {
  const std::string forty = "1234567890123456789012345678901234567890";
  const auto rows = readRecordCells("[[[-" + forty + ",7],[0,1]],[[6,4],[1,1]]]", ArithmeticMode::Rational);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 2u);
  EXPECT_EQ(rows[0][0].numerator.str(), "-" + forty);
  EXPECT_EQ(rows[0][0].denominator, 7);
  // 6/4 is reduced to 3/2, as in a whole record.
  EXPECT_EQ(rows[1][0].numerator, 3);
  EXPECT_EQ(rows[1][0].denominator, 2);
  EXPECT_EQ(readRecordCells("[[2.5, -0.0]]", ArithmeticMode::Decimal)[0][0].decimal, 2.5);
  EXPECT_THROW(readRecordCells("[[1e400]]", ArithmeticMode::Decimal), UnusableInput);
  // Three brackets are opened and two closed, so text that is not complete JSON raises
  // UnusableInput as well.
  EXPECT_THROW(readRecordCells("[[[1,2]]", ArithmeticMode::Rational), UnusableInput);
}

// The writer's own lines are read a quicker way, which must read every line
// as the general way reads it: each record here, read both ways, gives the
// same tableaux and stops at the same line for the same reason (the cases
// are the writer's lines and lines a byte or a field away from them).
TEST(RecordReader, ReadsTheWritersLayoutAsTheGeneralWayDoes) {
  const auto replaced = [](std::string line, const std::string& from, const std::string& to) {
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  // Gives the run and the reason together, so one comparison covers both. The "refused: " prefix
  // keeps a thrown refusal from equalling a reading that stopped with the same words.
  const auto outcome = [](const std::string& record, RecordLineReading way) {
    try {
      const RecordReading reading = readRunRecord(record, way);
      return std::pair{reading.run, reading.stoppedAt};
    } catch (const UnusableInput& unusable) {
      return std::pair{RunRecord{}, "refused: " + unusable.message};
    }
  };
  const std::string entered = kEntered + "\n";
  // No expected result is given, only that both ways agree, so a line may be added without working
  // out its outcome. The long 0.4000... is the exact value of the double nearest 0.4, more digits
  // than a shortest text has; "04", "1." and "-" are not JSON numbers.
  const std::vector<std::string> steps = {
      kStep,
      replaced(kStep, "\"e2\"],\"columnLabels\"", "\"e\\u0032\"],\"columnLabels\""),
      replaced(kStep, "\"A2\",\"e2\"", "\"A2\",\"e\\\"\""),
      replaced(kStep, "\"A2\",\"e2\"", "\"A2\",\"e222\""),
      replaced(kStep, "\"A2\",\"e2\"", "\"A2\",\"\""),
      replaced(kStep, "0.4", "4e-1"),
      replaced(kStep, "0.4", "-0"),
      replaced(kStep, "0.4", "1e-400"),
      replaced(kStep, "0.4", "1e400"),
      replaced(kStep, "0.4", "04"),
      replaced(kStep, "0.4", "0.4.1"),
      replaced(kStep, "0.4", "0.40000000000000002220446049250313080847263336181640625"),
      replaced(kStep, "0.4", "1."),
      replaced(kStep, "0.4", "-"),
      replaced(kStep, "\"step\":1", "\"step\":01"),
      replaced(kStep, "\"step\":1", "\"step\":2"),
      replaced(kStep, "\"version\":1", "\"version\":10"),
      replaced(kStep, "\"row\":1", "\"row\":3"),
      replaced(kStep, "\"column\":2", "\"column\":0"),
      replaced(kStep, "\"rowLabel\":\"e1\"", "\"rowLabel\":\"e2\""),
      replaced(kStep, "\"columnLabel\":\"A2\"", "\"columnLabel\":\"A1\""),
      replaced(kStep, "[\"A2\",\"e2\"]", "[\"e1\",\"e2\"]"),
      replaced(kStep, "\"A3\"]", "\"A4\"]"),
      replaced(kStep, "\"rows\":2", "\"rows\":1"),
      replaced(kStep, "decimal", "rational"),
      replaced(kStep, "[1.4,0.0,5.0]", "[1.4,0.0]"),
      replaced(kStep, "[1.4,0.0,5.0]]", "[1.4,0.0,5.0],[1.0,1.0,1.0]]"),
      replaced(kStep, "5.0]]}", "5.0]],\"x\":1}"),
      replaced(kStep, "5.0]]}", "5.0]],\"rows\":2}"),
      replaced(kStep, "5.0]]}", "5.0]]} "),
      replaced(kStep, "5.0]]}", "5.0]]}x"),
      replaced(kStep, "5.0]]}", "5.0]]"),
      replaced(kStep, ",\"pivot\":{\"row\":1,\"column\":2,\"rowLabel\":\"e1\",\"columnLabel\":\"A2\"}", ""),
      replaced(kStep, "\"rows\":2,\"columns\":3,", "\"columns\":3,\"rows\":2,"),
      replaced(kStep, "\"cells\":[[", "\"cells\": [["),
  };
  for (const std::string& step : steps) {
    // The step stands in three places: after the entered tableau; followed by its own copy, whose
    // step number no longer fits; and first, where an entered tableau is due.
    for (const std::string& record : {entered + step + "\n", entered + step + "\n" + step + "\n", step + "\n"}) {
      SCOPED_TRACE(record);
      EXPECT_EQ(outcome(record, RecordLineReading::WritersLayoutFirst), outcome(record, RecordLineReading::GeneralOnly));
    }
  }
  // After lines only counted, a step's row labels are checked against its
  // own pivot's, as the general way checks them.
  for (const std::string& step : {kStep, replaced(kStep, "\"rowLabel\":\"e1\"", "\"rowLabel\":\"e2\"")}) {
    RecordLines quick;
    RecordLines general(RecordLineReading::GeneralOnly);
    // A text stays empty when its reader accepts the line, so agreement on acceptance is compared
    // as well as agreement on the reason.
    std::string refusals[2];
    int k = 0;
    for (RecordLines* lines : {&quick, &general}) {
      lines->read(kEntered);
      lines->skipLine();
      try {
        lines->read(replaced(step, "\"step\":1", "\"step\":2"));
      } catch (const UnusableInput& unusable) {
        refusals[k] = unusable.message;
      }
      ++k;
    }
    EXPECT_EQ(refusals[0], refusals[1]);
    // Compared after a refusal too: both ways must leave the same tableau and pivot behind when
    // the line was turned down.
    EXPECT_EQ(quick.tableau(), general.tableau());
    EXPECT_EQ(quick.pivot(), general.pivot());
  }
}

TEST(RecordReader, TellsARecordByItsFirstCharacter) {
  EXPECT_TRUE(isRunRecord(kEntered));
  EXPECT_TRUE(isRunRecord(R"({ "format":"kvadrix5-record"})"));
  // A lone brace after a byte order mark, a line end and blanks is enough, so a true answer
  // promises nothing about the rest of the text.
  EXPECT_TRUE(isRunRecord("\xEF\xBB\xBF\r\n  {"));
  EXPECT_FALSE(isRunRecord(" filename: t.txt\r\n"));
  EXPECT_FALSE(isRunRecord(""));
}

}  // namespace
}  // namespace kvadrix5
