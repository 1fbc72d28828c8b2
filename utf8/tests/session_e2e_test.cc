// Whole sessions of the real kvadrix5 through the companion.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "tests/batch_interruptions.h"
#include "tests/process_support.h"
#include "tests/test_support.h"
#include "utf8/tests/iconv_convert.h"

namespace kvadrix5::testing {
namespace {

std::string lines(const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& answer : answers) text += answer + "\n";
  return text;
}

// Runs `program` in `dir` to its end with `answers` as its standard input.
ProgramRun runWith(const ScratchDirectory& dir, const char* program,
                   const std::vector<std::string>& answers) {
  return runProcess({.argv = {program}, .directory = dir.path(), .inputBytes = lines(answers)});
}

// Starts `program` in `dir`, its standard input a pipe.
Launch piped(const ScratchDirectory& dir, const char* program) {
  return {.argv = {program}, .directory = dir.path(), .input = Input::Pipe};
}

// Keyboard entry of a 1 x 1 Decimal tableau, transcript to t.txt, values
// shown, pivot (1, 1), then no further step.
const std::vector<std::string> kSession = {"n", "i", "t.txt", "comment", "n", "1", "1",
                                           "t", "5", "e", "1", "1", "n"};

std::vector<std::string> withoutLast(std::vector<std::string> answers, std::size_t count) {
  answers.resize(answers.size() - count);
  return answers;
}

std::vector<std::string> replacedAt(std::vector<std::string> answers, std::size_t index,
                                    std::string answer) {
  answers[index] = std::move(answer);
  return answers;
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }
};

// The companion's output is the UTF-8 form of what the program writes for
// the same input, on both streams; the status and the transcript are the
// program's own.
TEST_F(Session, OutputIsTheProgramsOutputInUtf8) {
  const struct {
    const char* what;
    std::vector<std::string> answers;
    int status;
    std::string_view stdoutEnd;  // how the program's output ends, in code page 852
    std::string_view stderrEnd;
  } cases[] = {
      {"closing words", kSession, 0, "\r\n\r\n K\x94sz\x94n\x94m a munk\xA0t! \r\n", ""},
      {"x at the row prompt", replacedAt(withoutLast(kSession, 2), 10, "x"), 1,
       "Adja meg a f\x94" "elem sor\xA0t ", "Invalid numeric input.\r\n\r\n"},
      {"input ends before the last answer", withoutLast(kSession, 1), 1,
       "               oszlop\xA0t ", "Unexpected end of input.\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory direct, bridged;
    const ProgramRun program = runWith(direct, KVADRIX5_BINARY, c.answers);
    const ProgramRun companion = runWith(bridged, KVADRIX5_UTF8_BINARY, c.answers);
    ASSERT_EQ(program.exitStatus, c.status);
    ASSERT_TRUE(program.standardOutput.ends_with(c.stdoutEnd));
    ASSERT_TRUE(program.standardError.ends_with(c.stderrEnd));
    EXPECT_EQ(companion.exitStatus, c.status);
    EXPECT_EQ(companion.standardOutput, iconvConvert("UTF-8", "CP852", program.standardOutput));
    EXPECT_EQ(companion.standardError, iconvConvert("UTF-8", "CP852", program.standardError));
    EXPECT_EQ(readFile(bridged.path() / "t.txt"), readFile(direct.path() / "t.txt"));
  }
}

// Each answer is sent only after its prompt has arrived, and the prompt is
// the last thing that arrived: the program is waiting for the answer.
TEST_F(Session, EveryPromptArrivesBeforeItsAnswerIsSent) {
  const struct {
    std::string_view prompt;  // as a UTF-8 terminal shows it
    std::string_view answer;
  } steps[] = {
      {"Kér nyomtatót ? (i/n) ", "n"},
      {"Kívánja a számításokat file-ba írni ? (i/n) ", "i"},
      {"   Kérem, adja meg az output file nevét : ", "t.txt"},
      {" Megjegyzés (max.200 karakter) : \r\n\r\n\r\n", "comment"},
      {"Az adatokat file -ból olvassuk be ? (i/n) ", "n"},
      {" Kérem, adja meg a sorok számát (max.30) ", "1"},
      {"                 oszlopok száma (max.30) ", "1"},
      {"Tizedes- vagy racionális törtekkel számolunk ? (t/r) ", "t"},
      {" A( 1, 1)=", "5"},
      {" A képernyöre az eredményeket vagy csak 01-et írjunk ? (e/0) ", "e"},
      {"Adja meg a föelem sorát ", "1"},
      {"               oszlopát ", "1"},
      {" Kér újabb bázistranszformációt? (y/n) ", "n"},
  };
  ScratchDirectory dir;
  Process live(piped(dir, KVADRIX5_UTF8_BINARY));
  for (const auto& step : steps) {
    ASSERT_TRUE(live.readUntil(step.prompt)) << "no prompt \"" << step.prompt << "\" in:\n"
                                             << live.output();
    EXPECT_TRUE(live.nothingPending()) << step.prompt;
    live.send(std::string(step.answer) + "\n");
  }
  ASSERT_TRUE(live.readUntil("\r\n\r\n Köszönöm a munkát! \r\n"));
  // The input stays open: the companion ends when the program does.
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardError, "");
  EXPECT_NE(readFile(dir.path() / "t.txt").find("\r\ncomment\r\n"), std::string::npos);
}

TEST_F(Session, AccentedCommentReachesTheTranscriptInCodePage852) {
  ScratchDirectory dir;
  const ProgramRun outcome =
      runWith(dir, KVADRIX5_UTF8_BINARY, replacedAt(kSession, 3, "Árvíztűrő tükörfúrógép € 😀"));
  EXPECT_EQ(outcome.exitStatus, 0);
  const std::string transcript = readFile(dir.path() / "t.txt");
  EXPECT_NE(transcript.find("\r\n\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p ? ?\r\n"),
            std::string::npos)
      << transcript;
}

// Typed in UTF-8, a name reaches the program in code page 852 and names the
// file under its UTF-8 form again.
TEST_F(Session, AccentedFileNamesAreTheFilesTheTerminalShows) {
  const struct {
    std::string transcript;
    std::string data;
  } cases[] = {{"plain.txt", "data.txt"}, {"eredmény.txt", "mátrix.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transcript);
    ScratchDirectory dir;
    writeFile(dir.path() / c.data, "1\n1\n4\n");
    const ProgramRun outcome = runWith(
        dir, KVADRIX5_UTF8_BINARY, {"n", "i", c.transcript, "", "i", c.data, "t", "e", "1", "1", "n"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.standardError;
    const std::string transcript = readFile(dir.path() / c.transcript);
    EXPECT_EQ(transcript.rfind(" filename: " + iconvConvert("CP852", "UTF-8", c.transcript) + "\r\n", 0), 0u);
  }
}

// The processes whose working directory is dir.
std::vector<int> processesIn(const ScratchDirectory& dir) {
  // The system shows a working directory with its links resolved.
  const std::filesystem::path path = std::filesystem::canonical(dir.path());
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code error;
    const auto cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
    if (!error && cwd == path) found.push_back(std::stoi(entry.path().filename().string()));
  }
  return found;
}

// Interrupted after a step, through the companion: the transcript holds all
// the program had written, the status is the signal's, nobody is left.
TEST_F(Session, AnInterruptionKeepsTheTranscriptAndLeavesNoChild) {
  const std::vector<std::string> oneStep = withoutLast(kSession, 1);
  ScratchDirectory direct;
  const ProgramRun clean = runWith(direct, KVADRIX5_BINARY, kSession);
  ASSERT_EQ(clean.exitStatus, 0);
  // The step is the run's last: the closing adds nothing to the transcript.
  const std::string transcript = readFile(direct.path() / "t.txt");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScratchDirectory dir;
    Process live(piped(dir, KVADRIX5_UTF8_BINARY));
    live.send(lines(oneStep));
    ASSERT_TRUE(live.readUntil(" Kér újabb bázistranszformációt? (y/n) ")) << live.output();
    live.signal(signal);
    EXPECT_EQ(live.finish().exitStatus, 128 + signal);
    EXPECT_EQ(readFile(dir.path() / "t.txt"), transcript);
    EXPECT_EQ(processesIn(dir).size(), 0u);
  }
}

// SIGKILL ends the companion without a word to the program, which waits to
// open a FIFO as its transcript, where neither its input nor its output
// can reach it: it must end all the same, and nobody is left.
TEST_F(Session, TheProgramEndsWhenTheCompanionIsKilled) {
  ScratchDirectory dir;
  ASSERT_EQ(::mkfifo((dir.path() / "t.txt").c_str(), 0644), 0);
  Process live(piped(dir, KVADRIX5_UTF8_BINARY));
  live.send(lines({"n", "i", "t.txt"}));
  const auto started = std::chrono::steady_clock::now();
  std::vector<int> both = processesIn(dir);
  while (both.size() < 2 && std::chrono::steady_clock::now() - started < kTimeout) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    both = processesIn(dir);
  }
  ASSERT_EQ(both.size(), 2u);
  ASSERT_TRUE(waitsIn(both[0] == live.pid() ? both[1] : both[0], kFifoOpening));
  live.signal(SIGKILL);
  EXPECT_EQ(live.finish().exitStatus, 128 + SIGKILL);
  const auto killed = std::chrono::steady_clock::now();
  while (!processesIn(dir).empty() && std::chrono::steady_clock::now() - killed < kInterruptionBound * 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(processesIn(dir).size(), 0u);
}

// Through the companion, the interruptions of the batch session end the
// run as they do without it.
TEST_F(Session, AnInterruptionEndsABatchSessionAtOnce) {
  interruptBatchSessions({KVADRIX5_UTF8_BINARY, true});
}

// The companion's own output has stalled: one signal ends it, its child
// and the run all the same.
TEST_F(Session, AnInterruptionEndsARunWhoseScreenNobodyReads) {
  interruptWithTheScreenUnread({KVADRIX5_UTF8_BINARY, true});
}

}  // namespace
}  // namespace kvadrix5::testing
