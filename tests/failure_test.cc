/*
 * Checks how a Failure travels from the place that raises it to the text a user sees. One test
 * catches a raised failure and compares its kind, message and site. The others build Failure
 * values by hand and compare the whole output of failureReport, line ends included, so a change of
 * wording, digits or CR LF shows up here.
 */
#include "core/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::failureOf;

// An empty message stays an empty second line and gets no point of its own; a message that already
// ends in one is not given another.
TEST(FailureReport, ThreeLinesWithFinalPointAddedOnlyWhenMissing) {
  struct Case {
    std::string message;
    std::string secondLine;
  };
  const Case cases[] = {
      {"File not found", "File not found.\r\n"},
      {"Already ends.", "Already ends.\r\n"},
      {"", "\r\n"},
  };
  for (const Case& c : cases) {
    // This value is none of the listed sites, so the address must come from the number itself:
    // eight hex digits, zero-padded, letters in upper case.
    const Failure failure{FailureKind::InOut, c.message, static_cast<FailureSite>(0x0004000A)};
    EXPECT_EQ(failureReport(failure, "kvadrix5"),
              "Exception InOutError in module kvadrix5 at 0004000A.\r\n" + c.secondLine + "\r\n");
  }
}

TEST(FailureReport, RaisedFailureCarriesKindMessageAndSite) {
  const Failure failure = failureOf([] { raiseIoError(28, FailureSite::SinkWrite); });
  EXPECT_EQ(failure.kind, FailureKind::InOut);
  EXPECT_EQ(failure.message, "I/O error 28");
  EXPECT_EQ(failure.site, FailureSite::SinkWrite);
}

// The digits each place has always shown: a report names the same place in
// every version of the program.
TEST(FailureReport, EverySiteKeepsItsDigits) {
  const std::pair<FailureSite, std::string_view> sites[] = {
      {FailureSite::DecimalElimination, "00020001"},
      {FailureSite::DecimalRowDivision, "00020002"},  {FailureSite::SourceRead, "00030001"},
      {FailureSite::IntegerItem, "00030002"},         {FailureSite::RealItemOverflow, "00030003"},
      {FailureSite::SourceClose, "00030004"},         {FailureSite::RealItem, "00030005"},
      {FailureSite::OpenForReading, "00040001"},      {FailureSite::OpenForWriting, "00040002"},
      {FailureSite::FileName, "00040003"},            {FailureSite::DataFileCount, "00050001"},
      {FailureSite::DenominatorAtEnd, "00050003"},
      {FailureSite::PivotAtEnd, "00060001"},          {FailureSite::SinkWrite, "00070001"},
      {FailureSite::SinkClose, "00070002"},           {FailureSite::NumberAtEnd, "00080001"},
      {FailureSite::AnswerAtEnd, "00080002"},         {FailureSite::TextAtEnd, "00080003"},
      {FailureSite::EnterAtEnd, "00080004"},          {FailureSite::Interrupted, "00090001"},
      {FailureSite::RecordOpen, "000A0001"},          {FailureSite::RecordWrite, "000A0002"},
      {FailureSite::RecordClose, "000A0003"},
  };
  // Every site of the table, each once.
  ASSERT_EQ(std::size(sites), kFailureSites.size());
  // With the sizes equal, one match per listed site leaves no room for an extra row, as long as
  // kFailureSites repeats nothing. A site added there fails the test until it gets a row here.
  for (const FailureSite listed : kFailureSites) {
    EXPECT_EQ(std::count_if(std::begin(sites), std::end(sites), [&](const auto& s) { return s.first == listed; }), 1);
  }
  // Kind and message stay fixed, so only the digits differ between reports.
  for (const auto& [site, digits] : sites) {
    EXPECT_EQ(failureReport(Failure{FailureKind::Range, "Dimension out of range", site}, "kvadrix5"),
              "Exception RangeError in module kvadrix5 at " + std::string(digits) +
                  ".\r\nDimension out of range.\r\n\r\n");
  }
}

}  // namespace
}  // namespace kvadrix5
