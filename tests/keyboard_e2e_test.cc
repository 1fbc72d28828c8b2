// The real program at a keyboard: a terminal on standard input, interruption
// by a signal, and file names typed in code page 852.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using kvadrix5::testing::finishProgram;
using kvadrix5::testing::LiveProgram;
using kvadrix5::testing::ProgramRun;
using kvadrix5::testing::readFile;
using kvadrix5::testing::runProgram;
using kvadrix5::testing::ScratchDirectory;
using kvadrix5::testing::sendInput;
using kvadrix5::testing::startProgram;
using kvadrix5::testing::toProgramText;
using kvadrix5::testing::waitForOutput;
using kvadrix5::testing::writeFile;

const std::string kRetryLine = toProgramText(" Hibás szám, adja meg újra ! \n");
const std::string kRowCountPrompt = toProgramText(" Kérem, adja meg a sorok számát (max.30) ");

TEST(Keyboard, ATerminalOnStandardInputTurnsTheRetryOn) {
  ScratchDirectory scratch;
  LiveProgram live = startProgram(KVADRIX5_BINARY, scratch.path(), {}, true);
  sendInput(live, "n\nn\nn\n2x\n");
  ASSERT_TRUE(waitForOutput(live, kRetryLine + kRowCountPrompt)) << live.seen;
  const ProgramRun run = finishProgram(live);
  EXPECT_EQ(run.standardError.find("Invalid numeric input"), std::string::npos) << run.standardError;
}

// A 2 x 2 Decimal tableau from a data file, a transcript, three steps.
const char kDataFile[] = "2\n2\n2 1\n1 3\n";
const char kAnswersBeforeSteps[] = "n\ni\nt.txt\n\ni\nd.txt\nt\ne\n";
const char* const kSteps[] = {"1\n1\n", "2\n2\n", "1\n1\n"};
const std::string kAnotherPrompt = toProgramText(" Kér újabb bázistranszformációt? (y/n) ");
const std::string kPivotRecord = toProgramText("\nA föelem sora");

// The transcript of the whole run without interruption.
std::string cleanTranscript() {
  ScratchDirectory scratch;
  writeFile(scratch.path() / "d.txt", kDataFile);
  std::string input = kAnswersBeforeSteps;
  for (const char* step : kSteps) input += std::string(step) + "y\n";
  input.replace(input.size() - 2, 1, "n");
  const ProgramRun run = runProgram(KVADRIX5_BINARY, scratch.path(), input);
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  return readFile(scratch.path() / "t.txt");
}

// Everything before the pivot record of step `steps` + 1: what the run has
// written to the transcript when it asks whether to go on after `steps`.
std::string transcriptAfter(const std::string& transcript, int steps) {
  std::size_t at = 0;
  for (int k = 0; k <= steps; ++k) {
    at = transcript.find(kPivotRecord, k == 0 ? 0 : at + 1);
    if (at == std::string::npos) return transcript;
  }
  return transcript.substr(0, at);
}

TEST(Interruption, PassesTheTranscriptOnAndEndsAsTheSignalWould) {
  const std::string clean = cleanTranscript();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (int steps = 1; steps <= 3; ++steps) {
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(steps) + " steps");
      ScratchDirectory scratch;
      writeFile(scratch.path() / "d.txt", kDataFile);
      LiveProgram live = startProgram(KVADRIX5_BINARY, scratch.path(), {}, false);
      sendInput(live, kAnswersBeforeSteps);
      for (int k = 0; k < steps; ++k) {
        if (k > 0) sendInput(live, "y\n");
        sendInput(live, kSteps[k]);
        ASSERT_TRUE(waitForOutput(live, kAnotherPrompt, k + 1)) << live.seen;
      }
      ::kill(live.pid, signal);
      const ProgramRun run = finishProgram(live);
      EXPECT_EQ(run.exitStatus, 128 + signal);
      EXPECT_EQ(run.standardError, "");
      EXPECT_EQ(readFile(scratch.path() / "t.txt"), transcriptAfter(clean, steps));
    }
  }
}

// A name typed in code page 852 opens the file of its UTF-8 name.
TEST(FileNames, TypedInCodePage852AreOpenedUnderTheirUtf8Form) {
  struct Case {
    std::string typedTranscript;  // code page 852, as typed
    std::string transcriptFile;   // UTF-8, as the system shows it
    std::string typedData;
    std::string dataFile;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt", "data.txt", "data.txt"},
      {"eredm\x82ny.txt", "eredmény.txt", "m\xA0trix.txt", "mátrix.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transcriptFile);
    ScratchDirectory scratch;
    writeFile(scratch.path() / c.dataFile, "1\n1\n4\n");
    const std::string input = "n\ni\n" + c.typedTranscript + "\n\ni\n" + c.typedData + "\nt\ne\n1\n1\nn\n";
    const ProgramRun run = runProgram(KVADRIX5_BINARY, scratch.path(), input);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    // The transcript records the names as typed.
    const std::string transcript = readFile(scratch.path() / c.transcriptFile);
    EXPECT_EQ(transcript.rfind(" filename: " + c.typedTranscript + "\r\n", 0), 0u) << transcript;
    EXPECT_NE(transcript.find(" adatfile: " + c.typedData + "\r\n"), std::string::npos) << transcript;
  }
}

}  // namespace
