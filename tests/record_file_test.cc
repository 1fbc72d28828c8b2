// The dialog's observer and the run record file, in process: the observer
// hears every shown tableau and nothing else, the file holds one line per
// tableau as the run goes on, and a failing write or a failure ending
// leaves a record that is whole up to its last line.
#include "record/record_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/dialog.h"
#include "dialog/dialog_io.h"
#include "record/record_line.h"
#include "tests/both_observers.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

namespace fs = std::filesystem;
using testing::BothObservers;
using testing::failureOf;
using testing::readFile;
using testing::ScratchDirectory;

// A keyboard Decimal run: a 2 x 3 tableau, a pivot refused (3, 1 lies
// outside), then the steps (1, 1) and (2, 2).
constexpr std::string_view kDecimalRun =
    "n\nn\nn\n2\n3\nt\n2\n1\n-3.5\n1\n0.125\n10\ne\n3\n1\n1\n1\ny\n2\n2\nn\n";

// A keyboard Rational run with a transcript: fractions as typed (2/4,
// -3/-6) and one step on (1, 2).
constexpr std::string_view kRationalRun = "n\ni\nr.txt\n\nn\n1\n2\nr\n2 4\n-3 -6\ne\n1\n2\nn\n";

// A run whose second step overflows: the row (1, 1e-300, 1e10) divided by
// its second cell.
constexpr std::string_view kOverflowRun = "n\nn\nn\n1\n3\nt\n1\n1e-300\n1e10\ne\n1\n1\ny\n1\n2\n";

struct RecordedRun {
  std::string screen;
  std::string report;  // empty after the closing words
  std::string record;  // the record file's bytes
  RunRecord model;     // what the observer heard
  bool recordWriteFailed = false;
  bool recordClosed = false;  // no handle left open after the run
  std::int64_t writes = 0;
};

// The run in process with the record file r.jsonl in a scratch directory,
// its failAt-th write of any sink failing (0: none).
RecordedRun runRecorded(std::string_view input, std::int64_t failAt = 0) {
  ScratchDirectory scratch;
  RecordedRun run;
  testing::WriteFaults faults(failAt);
  RunRecorder recorder;
  {
    testing::MemoryStreams streams(input, run.screen, scratch.path().string(), &faults);
    DialogIo io;
    setUpIo(io, streams, false);
    const std::string recordPath = (scratch.path() / "r.jsonl").string();
    createRecordFile(io, recordPath);
    BothObservers both(io.recordFile, recorder);
    io.observer = &both;
    try {
      EXPECT_EQ(runDialog(io), 0);
    } catch (const Failure& failure) {
      run.report = endAfterFailure(io, failure, "kvadrix5");
    }
    run.recordWriteFailed = faults.failedFile == recordPath;
    run.recordClosed = !hasStream(io.recordFile.sink);
  }
  run.writes = faults.writes;
  run.record = readFile(scratch.path() / "r.jsonl");
  run.model = recorder.record;
  return run;
}

std::string screenWithoutObserver(std::string_view input) {
  ScratchDirectory scratch;
  std::string screen;
  testing::MemoryStreams streams(input, screen, scratch.path().string());
  DialogIo io;
  setUpIo(io, streams, false);
  runDialog(io);
  return screen;
}

TEST(DialogObserver, HearsTheEnteredTableauAndEveryAcceptedStep) {
  const RecordedRun run = runRecorded(kDecimalRun);
  ASSERT_EQ(run.report, "");
  const RunRecord& model = run.model;
  EXPECT_EQ(model.arithmetic, ArithmeticMode::Decimal);
  EXPECT_EQ(model.entered.rowLabels, (std::vector<std::string>{"e1", "e2"}));
  EXPECT_EQ(model.entered.columnLabels, (std::vector<std::string>{"A1", "A2", "A3"}));
  const double entered[] = {2, 1, -3.5, 1, 0.125, 10};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(model.entered.cells[k].decimal, entered[k]) << k;

  // The refused pivot (3, 1) is no step.
  ASSERT_EQ(model.steps.size(), 2u);
  EXPECT_EQ(model.steps[0].pivot, (RecordedPivot{1, 1, "e1", "A1"}));
  EXPECT_EQ(model.steps[0].after.rowLabels, (std::vector<std::string>{"A1", "e2"}));
  const double first[] = {1, 0.5, -1.75, 0, -0.375, 11.75};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(model.steps[0].after.cells[k].decimal, first[k]) << k;
  // The row label the second pivot replaces is still e2.
  EXPECT_EQ(model.steps[1].pivot, (RecordedPivot{2, 2, "e2", "A2"}));
  EXPECT_EQ(model.steps[1].after.rowLabels, (std::vector<std::string>{"A1", "A2"}));
  // 0 / -0.375 keeps its sign; 11.75 / -0.375 is one rounding of -94/3.
  EXPECT_TRUE(std::signbit(model.steps[1].after.at(2, 1).decimal));
  EXPECT_EQ(model.steps[1].after.at(2, 1).decimal, 0.0);
  EXPECT_EQ(model.steps[1].after.at(2, 3).decimal, -94.0 / 3.0);
}

TEST(DialogObserver, ChangesNothingTheDialogWrites) {
  for (const std::string_view input : {kDecimalRun, kRationalRun}) {
    EXPECT_EQ(runRecorded(input).screen, screenWithoutObserver(input));
  }
}

TEST(RecordFile, HoldsOneLinePerTableauOfTheModel) {
  const RecordedRun run = runRecorded(kRationalRun);
  ASSERT_EQ(run.report, "");
  EXPECT_TRUE(run.recordClosed);
  EXPECT_EQ(run.model.arithmetic, ArithmeticMode::Rational);
  // The fractions as typed, reduced: 2/4 is 1/2 and -3/-6 is 1/2.
  EXPECT_EQ(run.model.entered.at(1, 1), recordedFraction(1, 2));
  EXPECT_EQ(run.model.entered.at(1, 2), recordedFraction(1, 2));
  ASSERT_EQ(run.model.steps.size(), 1u);
  EXPECT_EQ(run.model.steps[0].after.at(1, 1), recordedFraction(1, 1));
  EXPECT_EQ(run.model.steps[0].after.at(1, 2), recordedFraction(1, 1));
  EXPECT_EQ(run.record, recordText(run.model));
}

// Each line goes out in one write as soon as its tableau is shown: failing
// the record's k-th write ends the run there with the record's own site,
// and the record holds the k - 1 lines before it, whole.
TEST(RecordFile, AFailingWriteEndsTheRunWithTheLinesBeforeIt) {
  const RecordedRun clean = runRecorded(kDecimalRun);
  ASSERT_EQ(clean.report, "");
  const std::string lines = clean.record;
  int recordFaults = 0;
  for (std::int64_t failAt = 1; failAt <= clean.writes; ++failAt) {
    SCOPED_TRACE("failing write " + std::to_string(failAt));
    const RecordedRun run = runRecorded(kDecimalRun, failAt);
    ASSERT_NE(run.report, "");
    EXPECT_TRUE(run.recordClosed);
    // Whatever failed, the record is the clean one's first lines.
    ASSERT_TRUE(lines.starts_with(run.record));
    EXPECT_TRUE(run.record.empty() || run.record.ends_with("\n"));
    if (!run.recordWriteFailed) continue;
    ++recordFaults;
    EXPECT_EQ(run.report, "Exception InOutError in module kvadrix5 at 000A0002.\r\nI/O error 28.\r\n\r\n");
    EXPECT_EQ(std::count(run.record.begin(), run.record.end(), '\n'), recordFaults - 1);
  }
  EXPECT_EQ(recordFaults, 3);  // the entered tableau and two steps
}

TEST(RecordFile, AFailureEndingLeavesTheStepsBeforeIt) {
  const RecordedRun run = runRecorded(kOverflowRun);
  EXPECT_EQ(run.report,
            "Exception FloatOverflow in module kvadrix5 at 00020002.\r\nFloating point overflow.\r\n\r\n");
  EXPECT_TRUE(run.recordClosed);
  ASSERT_EQ(run.model.steps.size(), 1u);
  EXPECT_EQ(run.record, recordText(run.model));
}

TEST(RecordFile, ItsCreationFailsWithItsOwnSite) {
  ScratchDirectory scratch;
  const Failure failure =
      failureOf([&] { openRecordFile(systemStreams(), (scratch.path() / "missing" / "r.jsonl").string()); });
  EXPECT_EQ(failure.kind, FailureKind::InOut);
  EXPECT_EQ(failure.message, "Invalid filename");
  EXPECT_EQ(failure.site, FailureSite::RecordOpen);
  fs::create_directory(scratch.path() / "dir");
  EXPECT_EQ(failureOf([&] { openRecordFile(systemStreams(), (scratch.path() / "dir").string()); }).message,
            "File access denied");
}

}  // namespace
}  // namespace kvadrix5
