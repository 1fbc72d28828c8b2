// The real program at a keyboard: a terminal on standard input, interruption
// by a signal (also with few descriptors free), and file names typed in
// code page 852.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/process_support.h"
#include "tests/session_outcome.h"
#include "tests/tested_program.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace kvadrix5::testing {
namespace {

const std::string kRetryLine = toProgramText(" Hibás szám, adja meg újra ! \n");
const std::string kRowCountPrompt = toProgramText(" Kérem, adja meg a sorok számát (max.30) ");

// Lines as a person types them at a terminal: Enter is LF, but a Windows
// console (wine's, on a pseudo-terminal) takes CR as Enter.
std::string typed(std::string lines) {
  if (testedProgramIsForWindows()) std::replace(lines.begin(), lines.end(), '\n', '\r');
  return lines;
}

// The sessions typed at a keyboard (tests/sessions, with --interactive),
// typed at a terminal without the option: the same screen, report, exit
// status and files. Each also runs as an answer file in session_e2e_test.
struct TypedSession {
  const char* name;
  bool endsTheInput;  // typed to the end of its input, then Ctrl-D
};

void PrintTo(const TypedSession& session, std::ostream* out) { *out << session.name; }

class TypedAtATerminal : public ::testing::TestWithParam<TypedSession> {};

TEST_P(TypedAtATerminal, GivesTheSessionsBytes) {
  const fs::path session = kvadrix5::testing::kSessions / GetParam().name;
  ScratchDirectory scratch;
  kvadrix5::testing::placeSessionFiles(session, scratch.path());
  // Alone in its console, as a pseudo-terminal makes it under wine, a
  // Windows program would wait for Enter at its end; from cmd.exe it does
  // not.
  const std::string program = testedProgramIsForWindows()
                                  ? (fs::path(KVADRIX5_BINARY).parent_path() / "kvadrix5-from-cmd").string()
                                  : std::string(KVADRIX5_BINARY);
  // A Windows console's input ends at Ctrl-Z and Enter, a terminal's at
  // Ctrl-D, each at the start of a line. Wine's console leaves the
  // terminal's signal keys on: its Ctrl-Z is typed at a terminal that
  // passes it on, as Windows's keyboard does.
  const bool windows = testedProgramIsForWindows();
  Process live({.argv = {program}, .directory = scratch.path(), .input = windows ? Input::KeyTerminal : Input::Terminal});
  live.send(typed(readFile(session / "input")));
  if (GetParam().endsTheInput) live.send(windows ? "\x1A\r" : "\x04");
  const ProgramRun run = live.finish();
  kvadrix5::testing::expectSessionOutcome(session, run, scratch.path());
}

INSTANTIATE_TEST_SUITE_P(KeyboardSessions, TypedAtATerminal,
                         ::testing::Values(TypedSession{"keyboard_existing_transcript", false},
                                           TypedSession{"keyboard_file_cannot_open", false},
                                           TypedSession{"keyboard_long_name", false},
                                           TypedSession{"keyboard_bad_data_file", false},
                                           TypedSession{"keyboard_count_below_one", false},
                                           TypedSession{"keyboard_typed_data", false},
                                           TypedSession{"keyboard_end_of_input", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, ATerminalOnStandardInputTurnsTheRetryOn) {
  ScratchDirectory scratch;
  Process live({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Terminal});
  live.send(typed("n\nn\nn\n2x\n"));
  ASSERT_TRUE(live.readUntil(kRetryLine + kRowCountPrompt)) << live.output();
  live.closeInput();
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.standardError.find("Invalid numeric input"), std::string::npos) << run.standardError;
}

const std::string kTranscriptNamePrompt = toProgramText("   Kérem, adja meg az output file nevét : ");
const std::string kCommentPrompt = toProgramText(" Megjegyzés (max.200 karakter) : ");
// The answers after the transcript's name: no comment, a 1 x 1 Decimal
// tableau typed, one step.
const char kAnswersAfterTheName[] = "\nn\n1\n1\nt\n5\ne\n1\n1\nn\n";

std::string cannotOpenLine(std::string_view message) {
  return toProgramText(" A file nem nyitható meg (") + std::string(message) + toProgramText("), adja meg újra ! \n");
}

// Reads what has arrived on a FIFO without waiting for more.
std::string readWhatArrived(int fd) {
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(got));
  return bytes;
}

// At a keyboard the transcript is written to as soon as it is named: a
// file that opens but takes nothing, and a FIFO that nobody reads (opened
// without waiting for a reader), are refused at once with the system's
// words, and the name is asked again before anything else.
TEST(Keyboard, ATranscriptThatCannotBeWrittenIsNamedAgain) {
  if (testedProgramIsForWindows()) GTEST_SKIP() << "no /dev/full and no FIFO on Windows";
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"/dev/full", "No space left on device"}, {"pipe", "No reader on the pipe"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    ASSERT_EQ(::mkfifo((scratch.path() / "pipe").c_str(), 0644), 0);
    Process live({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Terminal});
    live.send(std::string("n\ni\n") + c.name + "\nt.txt\n" + kAnswersAfterTheName);
    const ProgramRun run = live.finish();
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_NE(run.standardOutput.find(kTranscriptNamePrompt + cannotOpenLine(c.message) + kTranscriptNamePrompt +
                                      "\r\n\r\n" + kCommentPrompt),
              std::string::npos)
        << run.standardOutput;
    EXPECT_TRUE(readFile(scratch.path() / "t.txt").starts_with(" filename: t.txt\r\n program:  Kvadrix5\r\n"));
  }
}

// The first lines reach the transcript before the comment is asked, a
// FIFO's reader as a file; the rest follows as before.
TEST(Keyboard, TheTranscriptsFirstLinesArriveWhenItIsNamed) {
  if (testedProgramIsForWindows()) GTEST_SKIP() << "no FIFO on Windows";
  std::string whole;
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a file");
    ScratchDirectory scratch;
    const fs::path transcript = scratch.path() / "t.txt";
    int reader = -1;
    if (fifo) {
      ASSERT_EQ(::mkfifo(transcript.c_str(), 0644), 0);
      reader = ::open(transcript.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    }
    Process live({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Terminal});
    live.send("n\ni\nt.txt\n");
    ASSERT_TRUE(live.readUntil(kCommentPrompt + "\r\n\r\n\r\n")) << live.output();
    const std::string opening = " filename: t.txt\r\n program:  Kvadrix5\r\n";
    std::string received = fifo ? readWhatArrived(reader) : readFile(transcript);
    EXPECT_EQ(received, opening);
    live.send(kAnswersAfterTheName);
    const ProgramRun run = live.finish();
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    if (fifo) {
      received += readWhatArrived(reader);
      ::close(reader);
      EXPECT_EQ(received, whole);
    } else {
      whole = readFile(transcript);
      EXPECT_TRUE(whole.starts_with(opening));
      EXPECT_GT(whole.size(), opening.size());
    }
  }
}

// A 2 x 2 Decimal tableau from a data file, a transcript, three steps.
const char kDataFile[] = "2\n2\n2 1\n1 3\n";
const char kAnswersBeforeSteps[] = "n\ni\nt.txt\n\ni\nd.txt\nt\ne\n";
const char* const kSteps[] = {"1\n1\n", "2\n2\n", "1\n1\n"};
const std::string kAnotherPrompt = toProgramText(" Kér újabb bázistranszformációt? (y/n) ");
const std::string kPivotRecord = toProgramText("\nA föelem sora");

// The same tableau typed at the keyboard.
const char kKeyboardAnswersBeforeSteps[] = "n\ni\nt.txt\n\nn\n2\n2\nt\n2\n1\n1\n3\ne\n";

// The transcript of the whole run without interruption.
std::string cleanTranscript(const std::string& answersBeforeSteps = kAnswersBeforeSteps) {
  ScratchDirectory scratch;
  writeFile(scratch.path() / "d.txt", kDataFile);
  std::string input = answersBeforeSteps;
  for (const char* step : kSteps) input += std::string(step) + "y\n";
  input.replace(input.size() - 2, 1, "n");
  const ProgramRun run =
      runProcess({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .inputBytes = input});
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

// A Windows program is interrupted from its console: Ctrl-C typed at it
// (wine's console on a pseudo-terminal) ends it with STATUS_CONTROL_C_EXIT,
// of which the host sees the low byte.
TEST(Interruption, CtrlCAtAWindowsConsolePassesTheTranscriptOn) {
  if (!testedProgramIsForWindows()) GTEST_SKIP() << "a Windows console only";
  const std::string clean = cleanTranscript();
  ScratchDirectory scratch;
  writeFile(scratch.path() / "d.txt", kDataFile);
  Process live({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Terminal});
  live.send(typed(kAnswersBeforeSteps));
  live.send(typed(kSteps[0]));
  ASSERT_TRUE(live.readUntil(kAnotherPrompt)) << live.output();
  live.send("\x03");
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.exitStatus, 0xC000013A & 0xFF);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(readFile(scratch.path() / "t.txt"), transcriptAfter(clean, 1));
}

TEST(Interruption, PassesTheTranscriptOnAndEndsAsTheSignalWould) {
  const std::string clean = cleanTranscript();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    for (int steps = 1; steps <= 3; ++steps) {
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(steps) + " steps");
      ScratchDirectory scratch;
      writeFile(scratch.path() / "d.txt", kDataFile);
      Process live({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Pipe});
      live.send(kAnswersBeforeSteps);
      for (int k = 0; k < steps; ++k) {
        if (k > 0) live.send("y\n");
        live.send(kSteps[k]);
        ASSERT_TRUE(live.readUntil(kAnotherPrompt)) << live.output();
      }
      live.signal(signal);
      live.closeInput();
      const ProgramRun run = live.finish();
      EXPECT_EQ(run.exitStatus, 128 + signal);
      EXPECT_EQ(run.standardError, "");
      EXPECT_EQ(readFile(scratch.path() / "t.txt"), transcriptAfter(clean, steps));
    }
  }
}

// The descriptors the process holds, with what each names.
std::map<int, fs::path> descriptorsOf(int pid) {
  std::map<int, fs::path> open;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code gone;
    open[std::stoi(entry.path().filename().string())] = fs::read_symlink(entry.path(), gone);
  }
  return open;
}

// With few descriptors free (a limit of 4 leaves one, for the transcript;
// of 5 two, for the transcript and the data file) an interruption still
// passes the transcript on, and the program holds no descriptor but those
// of its streams and its files.
TEST(Interruption, KeepsTheTranscriptWithFewDescriptorsAndHoldsNoOther) {
  const struct {
    int limit;
    const char* answersBeforeSteps;
  } cases[] = {{4, kKeyboardAnswersBeforeSteps}, {5, kAnswersBeforeSteps}};
  for (const auto& c : cases) {
    SCOPED_TRACE("at most " + std::to_string(c.limit) + " descriptors");
    const std::string clean = cleanTranscript(c.answersBeforeSteps);
    ScratchDirectory scratch;
    writeFile(scratch.path() / "d.txt", kDataFile);
    const std::string limited = "ulimit -n " + std::to_string(c.limit) + " && exec \"$0\"";
    Process live({.argv = {"/bin/sh", "-c", limited, KVADRIX5_BINARY}, .directory = scratch.path(),
                  .input = Input::Pipe});
    live.send(c.answersBeforeSteps);
    live.send(kSteps[0]);
    ASSERT_TRUE(live.readUntil(kAnotherPrompt)) << live.output();
    const std::map<int, fs::path> open = descriptorsOf(live.pid());
    ASSERT_EQ(open.size(), 4u);
    EXPECT_EQ(open.count(0) + open.count(1) + open.count(2), 3u);
    EXPECT_EQ(open.rbegin()->second.filename(), "t.txt");
    live.signal(SIGTERM);
    live.closeInput();
    const ProgramRun run = live.finish();
    EXPECT_EQ(run.exitStatus, 128 + SIGTERM);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(readFile(scratch.path() / "t.txt"), transcriptAfter(clean, 1));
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
    const ProgramRun run =
        runProcess({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .inputBytes = input});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    // The transcript records the names as typed.
    const std::string transcript = readFile(scratch.path() / c.transcriptFile);
    EXPECT_EQ(transcript.rfind(" filename: " + c.typedTranscript + "\r\n", 0), 0u) << transcript;
    EXPECT_NE(transcript.find(" adatfile: " + c.typedData + "\r\n"), std::string::npos) << transcript;
  }
}

}  // namespace
}  // namespace kvadrix5::testing
