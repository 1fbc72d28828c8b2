// Failing writes, one at a time: a whole session with a transcript is run in
// process with its N-th write (to the screen or to the transcript) failing as
// on a full disk, for N = 1, 2, ... until a run meets no fault. Every faulted
// run must end by the failure ending exactly where the write failed.
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "dialog/dialog.h"
#include "dialog/dialog_io.h"
#include "dialog/question.h"
#include "io/text_sink.h"
#include "read/console_reader.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchDirectory;
using testing::toProgramText;
using testing::writeFile;

const std::string kFullDiskReport =
    "Exception InOutError in module kvadrix5 at 00070001.\r\nI/O error 28.\r\n\r\n";

// An in-process input stands for a console: the screen is passed on before
// each line is read, not only when its buffer is full, so a run in memory
// writes the screen exactly when a run at a terminal does.
TEST(MemoryConsole, PassesTheScreenOnBeforeEachLineIsRead) {
  std::string shown;
  testing::MemoryStreams console("i\n\n\n 7\nrest of a line\n", shown);
  TextSink screen = console.outputSink(kConsoleBufferSize);
  ByteSource input = console.inputSource(&screen);

  writeText(screen, "first? ");
  EXPECT_EQ(readAnswer(input), 'i');
  EXPECT_EQ(shown, "first? ");
  writeText(screen, "number? ");
  // The item is two empty lines further on: each line is a wait of its own,
  // and nothing new was written in between, so nothing more is passed on.
  EXPECT_EQ(takeIntegerItem(input).item.value, 7);
  EXPECT_EQ(shown, "first? number? ");
  skipLine(input);
  writeText(screen, "text? ");
  EXPECT_EQ(readTextLine(input, 4), "rest");
  EXPECT_EQ(shown, "first? number? text? ");
  writeText(screen, "held");
  EXPECT_EQ(readAnswer(input), kNoAnswer);  // the end of the input
  EXPECT_EQ(shown, "first? number? text? held");
}

// A 6 x 6 Decimal tableau from a data file, a transcript, Values display, a
// refused zero pivot and three steps: the answers, one line each.
const std::string_view kAnswers[] = {
    "n", "i", "jegyzo.txt", "Hiba a lemezen", "i", "adat.txt", "t", "e",
    "1", "1", "y",
    "2", "1",  // a unit column: refused as zero
    "2", "2", "y",
    "3", "3", "n",
};

const char kDataFile[] =
    "6\n6\n"
    "4 1 2 0 1 3\n"
    "1 5 1 2 0 1\n"
    "2 1 6 1 1 0\n"
    "0 2 1 7 1 2\n"
    "1 0 1 1 8 1\n"
    "3 1 0 2 1 9\n";

std::string scriptInput() {
  std::string input;
  for (const std::string_view answer : kAnswers) {
    input += answer;
    input += '\n';
  }
  return input;
}

struct RunResult {
  bool failed = false;
  std::string report;
  std::string screen;
  std::string transcript;       // empty when the file was never created
  bool screenWriteFailed = false;
  bool transcriptWriteFailed = false;
  std::int64_t writes = 0;
};

RunResult runSession(std::int64_t failAt) {
  ScratchDirectory scratch;
  writeFile(scratch.path() / "adat.txt", kDataFile);
  const std::string input = scriptInput();
  RunResult result;
  testing::WriteFaults faults(failAt);
  testing::MemoryStreams streams(input, result.screen, scratch.path().string(), &faults);
  DialogIo io;
  setUpIo(io, streams, false);
  try {
    EXPECT_EQ(runDialog(io), 0);
  } catch (const Failure& failure) {
    result.failed = true;
    result.report = endAfterFailure(io, failure, "kvadrix5");
  }
  result.writes = faults.writes;
  result.screenWriteFailed = faults.failed == os::kStandardOutput && faults.failedFile.empty();
  result.transcriptWriteFailed = faults.failedFile == "jegyzo.txt";
  const fs::path transcript = scratch.path() / "jegyzo.txt";
  if (fs::exists(transcript)) result.transcript = readFile(transcript);
  return result;
}

int openDescriptors() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

bool isPrefix(const std::string& part, const std::string& whole) {
  return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

TEST(FaultInjection, EveryFailingWriteEndsTheRunWhereItFailed) {
  const RunResult clean = runSession(0);
  ASSERT_FALSE(clean.failed) << clean.report;
  ASSERT_EQ(clean.screen.substr(clean.screen.size() - 22), toProgramText(" Köszönöm a munkát! \n"));
  ASSERT_FALSE(clean.transcript.empty());

  const int descriptorsBefore = openDescriptors();
  int screenFaults = 0;
  int transcriptFaults = 0;
  std::int64_t failAt = 1;
  for (;; ++failAt) {
    ASSERT_LT(failAt, 10000) << "the runs never stop meeting the fault";
    const RunResult run = runSession(failAt);
    if (run.writes < failAt) {
      // The first run past the last write: it must be the clean run again.
      EXPECT_FALSE(run.failed) << run.report;
      EXPECT_EQ(run.screen, clean.screen);
      EXPECT_EQ(run.transcript, clean.transcript);
      break;
    }
    SCOPED_TRACE("failing write " + std::to_string(failAt));
    ASSERT_TRUE(run.failed) << "a run whose write failed reported success";
    EXPECT_EQ(run.report, kFullDiskReport);
    ASSERT_TRUE(run.screenWriteFailed || run.transcriptWriteFailed);
    (run.screenWriteFailed ? screenFaults : transcriptFaults) += 1;
    // The run stopped at the failing write: after it, only the failure ending
    // passed on what the other sink held, in one write at most.
    EXPECT_GE(run.writes, failAt);
    EXPECT_LE(run.writes, failAt + 1);
    // Nothing is written out of order and nothing after the fault: both are
    // beginnings of the clean run's, the failing sink's strictly shorter.
    EXPECT_TRUE(isPrefix(run.screen, clean.screen));
    EXPECT_TRUE(isPrefix(run.transcript, clean.transcript));
    if (run.screenWriteFailed) {
      EXPECT_LT(run.screen.size(), clean.screen.size());
    } else {
      // The file is written in blocks of 128 bytes: the failing one and all
      // after it are lost, the blocks before it are whole.
      EXPECT_EQ(run.transcript.size(), 128u * static_cast<unsigned>(transcriptFaults - 1));
    }
  }
  EXPECT_EQ(openDescriptors(), descriptorsBefore) << "a faulted run left a file open";
  EXPECT_GT(screenFaults, 0);
  // One transcript write for every block of 128 bytes, and one for the rest
  // when the file is closed.
  EXPECT_EQ(transcriptFaults, static_cast<int>((clean.transcript.size() + 127) / 128));
}

}  // namespace
}  // namespace kvadrix5
