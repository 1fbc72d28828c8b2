// Whole sessions of the real kvadrix5 through the companion.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "utf8/tests/process_support.h"

namespace kvadrix5::testing {
namespace {

std::string lines(const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& answer : answers) text += answer + "\n";
  return text;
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
    ScratchDir direct, bridged;
    const Outcome program = runWithFiles(direct, {KVADRIX5_BINARY}, lines(c.answers));
    const Outcome companion = runWithFiles(bridged, {KVADRIX5_UTF8_BINARY}, lines(c.answers));
    ASSERT_EQ(program.status, c.status);
    ASSERT_TRUE(program.out.ends_with(c.stdoutEnd));
    ASSERT_TRUE(program.err.ends_with(c.stderrEnd));
    EXPECT_EQ(companion.status, c.status);
    EXPECT_EQ(companion.out, iconvConvert("UTF-8", "CP852", program.out));
    EXPECT_EQ(companion.err, iconvConvert("UTF-8", "CP852", program.err));
    EXPECT_EQ(readFile(bridged.file("t.txt")), readFile(direct.file("t.txt")));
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
  ScratchDir dir;
  LiveProcess live(dir, {KVADRIX5_UTF8_BINARY});
  for (const auto& step : steps) {
    ASSERT_TRUE(live.readUntil(step.prompt)) << "no prompt \"" << step.prompt << "\" in:\n"
                                             << live.output;
    EXPECT_TRUE(live.nothingPending()) << step.prompt;
    live.send(std::string(step.answer) + "\n");
  }
  ASSERT_TRUE(live.readUntil("\r\n\r\n Köszönöm a munkát! \r\n"));
  // The input stays open: the companion ends when the program does.
  EXPECT_EQ(live.finish(), 0);
  EXPECT_EQ(live.errors, "");
  EXPECT_NE(readFile(dir.file("t.txt")).find("\r\ncomment\r\n"), std::string::npos);
}

TEST_F(Session, AccentedCommentReachesTheTranscriptInCodePage852) {
  ScratchDir dir;
  const Outcome outcome = runWithFiles(
      dir, {KVADRIX5_UTF8_BINARY}, lines(replacedAt(kSession, 3, "Árvíztűrő tükörfúrógép € 😀")));
  EXPECT_EQ(outcome.status, 0);
  const std::string transcript = readFile(dir.file("t.txt"));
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
    ScratchDir dir;
    writeFile(dir.file(c.data), "1\n1\n4\n");
    const Outcome outcome = runWithFiles(
        dir, {KVADRIX5_UTF8_BINARY}, lines({"n", "i", c.transcript, "", "i", c.data, "t", "e", "1", "1", "n"}));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string transcript = readFile(dir.file(c.transcript));
    EXPECT_EQ(transcript.rfind(" filename: " + iconvConvert("CP852", "UTF-8", c.transcript) + "\r\n", 0), 0u);
  }
}

// The processes whose working directory is dir.
int processesIn(const ScratchDir& dir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code error;
    const auto cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
    if (!error && cwd == dir.path) ++count;
  }
  return count;
}

// Interrupted after a step, through the companion: the transcript holds all
// the program had written, the status is the signal's, nobody is left.
TEST_F(Session, AnInterruptionKeepsTheTranscriptAndLeavesNoChild) {
  const std::vector<std::string> oneStep = withoutLast(kSession, 1);
  ScratchDir direct;
  const Outcome clean = runWithFiles(direct, {KVADRIX5_BINARY}, lines(kSession));
  ASSERT_EQ(clean.status, 0);
  // The step is the run's last: the closing adds nothing to the transcript.
  const std::string transcript = readFile(direct.file("t.txt"));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScratchDir dir;
    LiveProcess live(dir, {KVADRIX5_UTF8_BINARY});
    live.send(lines(oneStep));
    ASSERT_TRUE(live.readUntil(" Kér újabb bázistranszformációt? (y/n) ")) << live.output;
    live.signal(signal);
    EXPECT_EQ(live.finish(), 128 + signal);
    EXPECT_EQ(readFile(dir.file("t.txt")), transcript);
    EXPECT_EQ(processesIn(dir), 0);
  }
}

}  // namespace
}  // namespace kvadrix5::testing
