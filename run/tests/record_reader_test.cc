#include "run/record_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "run/unusable.h"

namespace kvadrix5 {
namespace {

std::string messageOf(const std::string& record) {
  try {
    readRunRecord(record);
  } catch (const UnusableInput& unusable) {
    return unusable.message;
  }
  return "(read without complaint)";
}

// The lines of the format's own description.
const std::string kEntered =
    R"({"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":0,"rows":2,"columns":3,)"
    R"("rowLabels":["e1","e2"],"columnLabels":["A1","A2","A3"],"cells":[[1.0,2.5,-0.0],[3.0,4.0,5.0]]})";
const std::string kStep =
    R"({"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":1,)"
    R"("pivot":{"row":1,"column":2,"rowLabel":"e1","columnLabel":"A2"},"rows":2,"columns":3,)"
    R"("rowLabels":["A2","e2"],"columnLabels":["A1","A2","A3"],"cells":[[0.4,1.0,-0.0],[1.4,0.0,5.0]]})";

TEST(RecordReader, ReadsEveryTableauWithItsPivotAndExactValues) {
  const RunRecord run = readRunRecord(kEntered + "\n" + kStep + "\n");
  EXPECT_EQ(run.arithmetic, ArithmeticMode::Decimal);
  EXPECT_EQ(run.decimalsKnown, -1);
  EXPECT_EQ(run.entered.rowCount, 2);
  EXPECT_EQ(run.entered.columnCount, 3);
  EXPECT_EQ(run.entered.rowLabels, (std::vector<std::string>{"e1", "e2"}));
  EXPECT_EQ(run.entered.at(1, 2).decimal, 2.5);
  EXPECT_TRUE(std::signbit(run.entered.at(1, 3).decimal)) << "-0.0 keeps its sign";
  ASSERT_EQ(run.steps.size(), 1u);
  const RecordedStep& step = run.steps[0];
  EXPECT_EQ(step.pivot.row, 1);
  EXPECT_EQ(step.pivot.column, 2);
  EXPECT_EQ(step.pivot.rowLabel, "e1");
  EXPECT_EQ(step.pivot.columnLabel, "A2");
  EXPECT_EQ(step.after.rowLabels, (std::vector<std::string>{"A2", "e2"}));
  EXPECT_EQ(step.after.at(1, 1).decimal, 0.4);
  EXPECT_EQ(step.after.at(2, 1).decimal, 1.4);
}

TEST(RecordReader, ReadsTheShortestTextsBackToTheirDoubles) {
  const RunRecord run = readRunRecord(
      R"({"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":0,"rows":1,"columns":4,)"
      R"("rowLabels":["e1"],"columnLabels":["A1","A2","A3","A4"],"cells":[[0.1,-2.5e-300,1e+300,5e-324]]})");
  EXPECT_EQ(run.entered.at(1, 1).decimal, 0.1);
  EXPECT_EQ(run.entered.at(1, 2).decimal, -2.5e-300);
  EXPECT_EQ(run.entered.at(1, 3).decimal, 1e300);
  EXPECT_EQ(run.entered.at(1, 4).decimal, std::ldexp(1.0, -1074));
}

TEST(RecordReader, KeepsFractionsReducedWithAPositiveDenominator) {
  const RunRecord run = readRunRecord(
      R"({"format":"kvadrix5-record","version":1,"arithmetic":"rational","step":0,"rows":1,"columns":4,)"
      R"("rowLabels":["e1"],"columnLabels":["A1","A2","A3","A4"],"cells":[[[-7,2],[2,4],[-2147483648,1],[-3,2147483648]]]})"
      "\r\n");
  EXPECT_EQ(run.arithmetic, ArithmeticMode::Rational);
  EXPECT_EQ(run.entered.at(1, 1).numerator, -7);
  EXPECT_EQ(run.entered.at(1, 1).denominator, 2);
  EXPECT_EQ(run.entered.at(1, 2).numerator, 1);
  EXPECT_EQ(run.entered.at(1, 2).denominator, 2);
  EXPECT_EQ(run.entered.at(1, 3).numerator, -2147483648);
  // 3 / -2147483648 as typed, reduced.
  EXPECT_EQ(run.entered.at(1, 4).numerator, -3);
  EXPECT_EQ(run.entered.at(1, 4).denominator, 2147483648);
}

TEST(RecordReader, NamesTheFirstLineThatBreaksTheFormat) {
  const auto replaced = [](std::string line, const std::string& from, const std::string& to) {
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  const struct {
    std::string record;
    std::string message;
  } cases[] = {
      {"", "the record is empty"},
      {kEntered + "\n\n" + kStep, "line 2: an empty line"},
      {"[1,2]", "line 1: not a JSON object"},
      {replaced(kEntered, "\"version\":1", "\"version\":2"), "line 1: only version 1 of the record is known"},
      {replaced(kEntered, "decimal", "binary"), "line 1: \"arithmetic\" must be \"decimal\" or \"rational\""},
      {kEntered + "\n" + replaced(kStep, "decimal", "rational"),
       "line 2: \"arithmetic\" is not the first line's \"decimal\""},
      {kEntered + "\n" + replaced(kStep, "\"step\":1", "\"step\":2"), "line 2: \"step\" must be 1"},
      {replaced(kEntered, "\"rows\":2", "\"rows\":31"), "line 1: \"rows\" must be an integer from 0 to 30"},
      {replaced(kEntered, "\"rows\":2", "\"rows\":2.0"), "line 1: \"rows\" must be an integer from 0 to 30"},
      {replaced(kEntered, "\"rowLabels\"", "\"labels\""), "line 1: no \"rowLabels\""},
      {replaced(kEntered, "\"e2\"", "\"e 2\""),
       "line 1: the label \"e 2\" is not one to three visible ASCII characters"},
      {replaced(kEntered, "[3.0,4.0,5.0]", "[3.0,4.0]"), "line 1: \"cells\" must be 2 rows of 3 cells"},
      {replaced(kEntered, "2.5", "\"2.5\""), "line 1: a decimal cell must be a number"},
      {kEntered + "\n" +
           replaced(kStep,
                    R"("columns":3,"rowLabels":["A2","e2"],"columnLabels":["A1","A2","A3"],)"
                    R"("cells":[[0.4,1.0,-0.0],[1.4,0.0,5.0]])",
                    R"("columns":2,"rowLabels":["A2","e2"],"columnLabels":["A1","A2"],"cells":[[0.4,1.0],[1.4,0.0]])"),
       "line 2: a step keeps the counts and the column labels of the entered tableau"},
      {kEntered + "\n" + replaced(kStep, "\"column\":2", "\"column\":4"),
       "line 2: the pivot column must be an integer from 1 to 3"},
      {kEntered + "\n" + replaced(kStep, "\"rowLabel\":\"e1\"", "\"rowLabel\":\"e2\""),
       "line 2: the pivot's labels e2/A2 are not those of (1, 2) before the step, e1/A2"},
      {kEntered + "\n" + replaced(kStep, "[\"A2\",\"e2\"]", "[\"e1\",\"e2\"]"),
       "line 2: the pivot row is not labelled A2 after the step"},
      {replaced(kEntered, "\"step\":0,", "\"step\":0,\"pivot\":{},"), "line 1: the entered tableau has no pivot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(messageOf(c.record), c.message);
  }
}

TEST(RecordReader, SaysWhereALineStopsBeingJson) {
  EXPECT_TRUE(messageOf(kEntered + "\n" + kStep.substr(0, 60)).starts_with("line 2: not JSON (at character "));
}

TEST(RecordReader, RefusesFractionsBeyondAThirtyTwoBitPairsAndDenominatorsBelowOne) {
  const std::string start =
      R"({"format":"kvadrix5-record","version":1,"arithmetic":"rational","step":0,"rows":1,"columns":1,)"
      R"("rowLabels":["e1"],"columnLabels":["A1"],"cells":[[)";
  EXPECT_EQ(messageOf(start + "[2147483649,1]]]}"),
            "line 1: a numerator must be an integer from -2147483648 to 2147483648");
  EXPECT_EQ(messageOf(start + "[18446744073709551615,1]]]}"),
            "line 1: a numerator must be an integer from -2147483648 to 2147483648");
  EXPECT_EQ(messageOf(start + "[1,0]]]}"), "line 1: a denominator must be an integer from 1 to 2147483648");
  EXPECT_EQ(messageOf(start + "[1,-2]]]}"), "line 1: a denominator must be an integer from 1 to 2147483648");
  EXPECT_EQ(messageOf(start + "0.5]]}"), "line 1: a rational cell must be [numerator, denominator]");
}

TEST(RecordReader, TellsARecordByItsFirstLine) {
  EXPECT_TRUE(isRunRecord(kEntered));
  EXPECT_FALSE(isRunRecord(" filename: t.txt\r\n"));
  EXPECT_FALSE(isRunRecord(R"({ "format":"kvadrix5-record"})"));
}

}  // namespace
}  // namespace kvadrix5
