// Failing writes, one at a time: a whole session with a transcript is run in
// process with its N-th write (to the screen or to the transcript) failing as
// on a full disk, for N = 1, 2, ... until a run meets no fault. Every faulted
// run must end by the failure ending exactly where the write failed.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "dialog/console_reader.h"
#include "dialog/dialog.h"
#include "output/text_sink.h"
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
  TextSink screen = memorySink(shown, kConsoleBufferSize);
  ByteSource input = memorySource("i\n\n\n 7\nrest of a line\n");
  input.flushBeforeRead = &screen;

  writeText(screen, "first? ");
  EXPECT_EQ(readAnswer(input), 'i');
  EXPECT_EQ(shown, "first? ");
  writeText(screen, "number? ");
  // The item is two empty lines further on: each line is a wait of its own,
  // and nothing new was written in between, so nothing more is passed on.
  EXPECT_EQ(readIntegerItem(input), 7);
  EXPECT_EQ(shown, "first? number? ");
  skipLine(input);
  writeText(screen, "text? ");
  EXPECT_EQ(readTextLine(input, 4), "rest");
  EXPECT_EQ(shown, "first? number? text? ");
  writeText(screen, "held");
  EXPECT_EQ(readAnswer(input), kNoAnswer);  // the end of the input
  EXPECT_EQ(shown, "first? number? text? held");
}

// One line typed by the user, the prompt that asks for it, and how many
// transcript lines the dialog has written when it asks.
struct ScriptLine {
  std::string_view prompt;  // UTF-8, as toProgramText takes it
  std::string_view answer;
  int transcriptLines;
};

// A 6 x 6 Decimal tableau from a data file, a transcript, Values display, a
// refused zero pivot and three steps. The transcript has 2 opening lines, a
// header to line 24 + 6 = 30, then 3 + 6 lines for each step.
constexpr int kRows = 6;
constexpr int kHeaderEnd = 24 + kRows;
constexpr int kStepLines = 3 + kRows;
const ScriptLine kScript[] = {
    {"Kér nyomtatót ? (i/n) ", "n", 0},
    {"Kívánja a számításokat file-ba írni ? (i/n) ", "i", 0},
    {"   Kérem, adja meg az output file nevét : ", "jegyzo.txt", 0},
    {" Megjegyzés (max.200 karakter) : \n\n\n", "Hiba a lemezen", 2},
    {"Az adatokat file -ból olvassuk be ? (i/n) ", "i", 2},
    {"  Kérem, adja meg a adatfile nevét: ", "adat.txt", 2},
    {"Tizedes- vagy racionális törtekkel számolunk ? (t/r) ", "t", 2},
    {" A képernyöre az eredményeket vagy csak 01-et írjunk ? (e/0) ", "e", 2},
    {"Adja meg a föelem sorát ", "1", kHeaderEnd},
    {"               oszlopát ", "1", kHeaderEnd},
    {" Kér újabb bázistranszformációt? (y/n) ", "y", kHeaderEnd + kStepLines},
    {"Adja meg a föelem sorát ", "2", kHeaderEnd + kStepLines},
    {"               oszlopát ", "1", kHeaderEnd + kStepLines},  // a unit column: zero
    {"Adja meg a föelem sorát ", "2", kHeaderEnd + kStepLines},
    {"               oszlopát ", "2", kHeaderEnd + kStepLines},
    {" Kér újabb bázistranszformációt? (y/n) ", "y", kHeaderEnd + 2 * kStepLines},
    {"Adja meg a föelem sorát ", "3", kHeaderEnd + 2 * kStepLines},
    {"               oszlopát ", "3", kHeaderEnd + 2 * kStepLines},
    {" Kér újabb bázistranszformációt? (y/n) ", "n", kHeaderEnd + 3 * kStepLines},
};
constexpr int kScriptLines = static_cast<int>(std::size(kScript));
constexpr int kTranscriptLines = kHeaderEnd + 3 * kStepLines;
// The script lines (from 1) whose answers come right before the transcript
// is written to: the display answer before the header, and the accepted
// pivot column of each step before its record and rows.
constexpr int kDisplayLine = 8;
constexpr int kStepColumnLines[] = {10, 15, 18};
constexpr int kSteps = static_cast<int>(std::size(kStepColumnLines));
constexpr std::size_t kScreenCell = 7;       // 6:2 and a blank
constexpr std::size_t kTranscriptCell = 11;  // 10:4 and a blank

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
  for (const ScriptLine& line : kScript) {
    input += line.answer;
    input += '\n';
  }
  return input;
}

struct RunResult {
  bool failed = false;
  std::string report;
  std::string screen;
  std::string transcript;       // empty when the file was never created
  int linesRead = 0;            // input lines taken when the run ended
  bool screenWriteFailed = false;
  bool transcriptWriteFailed = false;
  std::int64_t writes = 0;
};

RunResult runSession(std::int64_t failAt) {
  ScratchDirectory scratch;
  writeFile(scratch.path() / "adat.txt", kDataFile);
  const std::string input = scriptInput();
  RunResult result;
  WriteFaults faults{failAt, 0};
  DialogIo io;
  setUpMemoryIo(io, input, result.screen, scratch.path().string());
  io.faults = &faults;
  try {
    EXPECT_EQ(runDialog(io), 0);
  } catch (const Failure& failure) {
    result.failed = true;
    result.report = endAfterFailure(io, failure, "kvadrix5");
  }
  result.writes = faults.writes;
  result.screenWriteFailed = faults.failed == &io.screen;
  result.transcriptWriteFailed = faults.failed == &io.transcriptFile;
  for (std::size_t k = 0; k < io.input.position; ++k) result.linesRead += input[k] == '\n';
  const fs::path transcript = scratch.path() / "jegyzo.txt";
  if (fs::exists(transcript)) result.transcript = readFile(transcript);
  return result;
}

// The first `lines` lines of a text whose lines end with CR LF.
std::string firstLines(const std::string& text, int lines) {
  std::size_t end = 0;
  for (int k = 0; k < lines; ++k) {
    const std::size_t lineEnd = text.find("\r\n", end);
    if (lineEnd == std::string::npos) {
      ADD_FAILURE() << "fewer than " << lines << " lines";
      return text;
    }
    end = lineEnd + 2;
  }
  return text.substr(0, end);
}

int countLines(const std::string& text) {
  int lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

int openDescriptors() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

std::vector<std::size_t> lineStarts(const std::string& text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    starts.push_back(at + 2);
  }
  return starts;  // one more than the lines: the end of the last
}

// How much of the clean screen the dialog has written at the moment the
// transcript has been given its first `given` bytes, by the order of the
// writes: the header and each pivot record follow an answer with no screen
// text between; a step's row goes label and "|" to the screen, then to the
// transcript, then each screen cell followed by its transcript cell, then
// the screen's line end and the transcript's.
std::size_t screenWrittenAt(const std::string& screen, const std::string& transcript,
                            std::size_t given, const std::vector<std::size_t>& promptEnd) {
  if (given >= transcript.size()) return screen.size();  // the closing, then the close
  const std::vector<std::size_t> lines = lineStarts(transcript);
  const std::size_t last = given - 1;  // the byte that filled the buffer
  int line = 0;
  while (lines[line + 1] <= last) ++line;
  if (line < 2) return promptEnd[3];
  if (line < kHeaderEnd) return promptEnd[kDisplayLine];
  const int step = (line - kHeaderEnd) / kStepLines;
  const int inStep = (line - kHeaderEnd) % kStepLines;
  if (inStep < 3) return promptEnd[kStepColumnLines[step]];
  // The step's rows on the screen follow its title and an empty line.
  const std::string title = toProgramText(" módosítás után :\n\n");
  std::size_t rows = 0;
  for (int s = 0; s <= step; ++s) rows = screen.find(title, rows) + title.size();
  const std::vector<std::size_t> screenLines = lineStarts(screen.substr(rows));
  const std::size_t screenRow = rows + screenLines[inStep - 3];
  const std::size_t screenRowEnd = rows + screenLines[inStep - 2];
  const std::size_t at = last - lines[line];
  const std::size_t label = transcript.find('|', lines[line]) - lines[line] + 1;
  if (at < label) return screenRow + label;
  const std::size_t cell = (at - label) / kTranscriptCell;
  if (cell < kRows + 0u) return screenRow + label + (cell + 1) * kScreenCell;
  return screenRowEnd;
}

bool isPrefix(const std::string& part, const std::string& whole) {
  return whole.compare(0, part.size(), part) == 0 && part.size() <= whole.size();
}

TEST(FaultInjection, EveryFailingWriteEndsTheRunWhereItFailed) {
  const RunResult clean = runSession(0);
  ASSERT_FALSE(clean.failed) << clean.report;
  ASSERT_EQ(clean.linesRead, kScriptLines);
  ASSERT_EQ(countLines(clean.transcript), kTranscriptLines);
  // Every value fits its field, so every row has cells of one width.
  const std::vector<std::size_t> transcriptStarts = lineStarts(clean.transcript);
  for (int line = kHeaderEnd - kRows - 1; line < kTranscriptLines; ++line) {
    const int inStep = line < kHeaderEnd ? 3 : (line - kHeaderEnd) % kStepLines;
    if (line == kHeaderEnd - 1 || inStep < 3) continue;
    ASSERT_EQ(transcriptStarts[line + 1] - transcriptStarts[line], 4 + kRows * kTranscriptCell + 2)
        << "transcript line " << line + 1;
  }

  // Where each prompt starts and ends on the clean screen, found in order;
  // one more entry for the closing words, written after the last answer.
  std::vector<std::size_t> promptStart(kScriptLines + 2, 0);
  std::vector<std::size_t> promptEnd(kScriptLines + 2, 0);
  std::size_t from = 0;
  for (int k = 1; k <= kScriptLines + 1; ++k) {
    const std::string prompt = toProgramText(
        k <= kScriptLines ? kScript[k - 1].prompt : std::string_view("\n\n Köszönöm a munkát! \n"));
    const std::size_t at = clean.screen.find(prompt, from);
    ASSERT_NE(at, std::string::npos) << "prompt " << k;
    promptStart[k] = at;
    promptEnd[k] = from = at + prompt.size();
  }
  ASSERT_EQ(promptEnd[kScriptLines + 1], clean.screen.size());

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
    // The run stopped at the failing write: after it, only the failure ending
    // passed on what the other sink held, in one write at most.
    EXPECT_GE(run.writes, failAt);
    EXPECT_LE(run.writes, failAt + 1);
    ASSERT_LE(run.linesRead, kScriptLines);
    EXPECT_TRUE(isPrefix(run.screen, clean.screen));
    EXPECT_TRUE(isPrefix(run.transcript, clean.transcript));
    const int read = run.linesRead;
    // The transcript lines the dialog had written before it would ask for
    // the next line (all of them once the last line is read).
    const int transcriptLines =
        read < kScriptLines ? kScript[read].transcriptLines : kTranscriptLines;
    if (run.screenWriteFailed) {
      // The screen is written before each line is read. The failing write
      // held everything since the last answer, so the screen ends with the
      // prompt of that answer; the transcript passed on all it had been given.
      ++screenFaults;
      EXPECT_EQ(run.screen, clean.screen.substr(0, promptEnd[read]));
      EXPECT_EQ(run.transcript, firstLines(clean.transcript, transcriptLines));
    } else {
      // The transcript goes out in blocks of 128 bytes: the failing write
      // and everything after it are lost, the blocks before it are whole.
      ++transcriptFaults;
      EXPECT_EQ(run.transcript.size(), 128u * static_cast<unsigned>(transcriptFaults - 1));
      EXPECT_LT(run.transcript.size(), firstLines(clean.transcript, transcriptLines).size());
      // The screen passed on everything it had been given: the last answer's
      // prompt, what followed it up to the failing write, and nothing of
      // the next question.
      const std::size_t given = std::min<std::size_t>(128u * transcriptFaults,
                                                      clean.transcript.size());
      EXPECT_EQ(run.screen.size(), screenWrittenAt(clean.screen, clean.transcript, given, promptEnd));
      EXPECT_GE(run.screen.size(), promptEnd[read]);
      EXPECT_LE(run.screen.size(), read < kScriptLines ? promptStart[read + 1]
                                                       : promptEnd[kScriptLines + 1]);
    }
  }
  EXPECT_EQ(openDescriptors(), descriptorsBefore) << "a faulted run left a file open";
  // Both kinds of failing write were met: one screen write before each line
  // read and one after the closing words; a transcript write for every block
  // of 128 bytes and one for the rest when the file is closed.
  EXPECT_EQ(screenFaults, kScriptLines + 1);
  EXPECT_EQ(transcriptFaults, static_cast<int>((clean.transcript.size() + 127) / 128));
}

}  // namespace
}  // namespace kvadrix5
