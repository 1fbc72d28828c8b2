// A Windows program at a console of its own: wine gives one to a program
// whose standard input is a pseudo-terminal, the program alone in it, as a
// double-click does on Windows. Natively there is nothing to test.
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "run/tests/example_record.h"
#include "tests/process_support.h"
#include "tests/tested_program.h"
#include "tests/test_support.h"

namespace kvadrix5::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A console's Enter is CR.
std::string typed(std::string lines) {
  std::replace(lines.begin(), lines.end(), '\n', '\r');
  return lines;
}

// A 1 x 1 Decimal tableau typed in, one step, no transcript.
const char kShortSession[] = "n\nn\nn\n1\n1\nt\n5\ne\n1\n1\nn\n";
const std::string kClosing = toProgramText(" Köszönöm a munkát! \n");
const std::string kExitPrompt = toProgramText(" Nyomja le az ENTER billentyüt a kilépéshez ! ");

#define SKIP_UNLESS_WINDOWS()                                              \
  if (!testedProgramIsForWindows()) GTEST_SKIP() << "a Windows console only"

TEST(WindowsConsole, AProgramAloneInItsConsoleWaitsForEnterAtItsEnd) {
  SKIP_UNLESS_WINDOWS();
  ScratchDirectory scratch;
  Process live({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Terminal});
  live.send(typed(kShortSession));
  ASSERT_TRUE(live.readUntil(kClosing + kExitPrompt)) << live.output();
  EXPECT_TRUE(live.stillRunningAfter(500ms)) << "the window would have closed";
  live.send(typed("\n"));
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_TRUE(run.standardOutput.ends_with(kClosing + kExitPrompt)) << run.standardOutput;
}

// After a failure the report is on standard error before the prompt: a
// 1 x 2 Decimal tableau (1e-300, 1e10) whose step overflows.
TEST(WindowsConsole, TheWaitAlsoFollowsTheFailureReport) {
  SKIP_UNLESS_WINDOWS();
  ScratchDirectory scratch;
  Process live({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Terminal});
  live.send(typed("n\nn\nn\n1\n2\nt\n1e-300\n1e10\ne\n1\n1\n"));
  ASSERT_TRUE(live.readUntil(kExitPrompt)) << live.output();
  EXPECT_TRUE(live.stillRunningAfter(500ms));
  live.send(typed("\n"));
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.standardError.find("Floating point overflow."), std::string::npos) << run.standardError;
}

// cmd.exe shares the console, which stays open after the program.
TEST(WindowsConsole, StartedFromCmdItDoesNotWait) {
  SKIP_UNLESS_WINDOWS();
  ScratchDirectory scratch;
  const fs::path fromCmd = fs::path(KVADRIX5_BINARY).parent_path() / "kvadrix5-from-cmd";
  Process live({.argv = {fromCmd.string()}, .directory = scratch.path(), .input = Input::Terminal});
  live.send(typed(kShortSession));
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_NE(run.standardOutput.find(kClosing), std::string::npos) << run.standardOutput;
  EXPECT_EQ(run.standardOutput.find(kExitPrompt), std::string::npos) << run.standardOutput;
}

// Typed at the console with the screen going to a file, ő and ű still
// arrive as code page 852 (8B, FB): the input code page follows standard
// input. The pseudo-terminal types UTF-8.
TEST(WindowsConsole, TheKeyboardTypesCodePage852WhenTheOutputIsAFile) {
  SKIP_UNLESS_WINDOWS();
  ScratchDirectory scratch;
  const fs::path screen = scratch.path() / "screen.txt";
  const int screenFd = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(screenFd, 0);
  Process live({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Terminal,
                .output = Output::Descriptor, .outputFd = screenFd,
                .environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}});
  ::close(screenFd);
  live.send(typed("n\ni\nt.txt\nSzőlő és tű\nn\n1\n1\nt\n5\ne\n1\n1\nn\n\n"));
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  const std::string transcript = readFile(scratch.path() / "t.txt");
  EXPECT_NE(transcript.find("Sz\x8Bl\x8B \x82s t\xFB\r\n"), std::string::npos) << transcript;
}

// The companions, beside the program.
std::string companion(const char* name) {
  return (fs::path(KVADRIX5_BINARY).parent_path() / name).string();
}

// A tableau after the step of kDecimalExampleRecord that agrees with it.
const char kRightAfterTheStep[] = "2\n3\n1 0.5 -1.75\n0 -0.375 11.75\n";

// What reached the terminal, without the console's control sequences
// (ESC [ ... letter: the cursor hidden and shown around each write).
std::string shownText(const std::string& terminal) {
  std::string text;
  for (std::size_t at = 0; at < terminal.size(); ++at) {
    if (terminal[at] == '\x1B' && at + 1 < terminal.size() && terminal[at + 1] == '[') {
      at += 2;
      while (at < terminal.size() && !(std::isalpha(static_cast<unsigned char>(terminal[at])))) ++at;
      continue;
    }
    text.push_back(terminal[at]);
  }
  return text;
}

// Wine gives a console the locale's OEM code page, as Windows does: 852
// under a Hungarian locale, which the host must have.
const std::vector<std::string> kHungarian = {"LANG=hu_HU.UTF-8", "LC_ALL=hu_HU.UTF-8"};
bool hostHasTheHungarianLocale() {
  const locale_t hungarian = ::newlocale(LC_ALL_MASK, "hu_HU.UTF-8", static_cast<locale_t>(0));
  if (hungarian == static_cast<locale_t>(0)) return false;
  ::freelocale(hungarian);
  return true;
}

// The checker's report at a console whose code page is 852: its UTF-8
// text reaches the console as letters (written as UTF-16), never as code
// page 852's reading of the UTF-8 bytes ("3 ├Ś 3" for "3 × 3"). The
// console shows its letters on the pseudo-terminal in the locale's UTF-8.
TEST(WindowsConsole, TheCheckersReportReachesACodePage852ConsoleAsItsLetters) {
  SKIP_UNLESS_WINDOWS();
  if (!hostHasTheHungarianLocale()) GTEST_SKIP() << "no hu_HU.UTF-8 locale: localedef -i hu_HU -f UTF-8 hu_HU.UTF-8";
  ScratchDirectory scratch;
  writeFile(scratch.path() / "run.jsonl", kDecimalExampleRecord);
  writeFile(scratch.path() / "wrong.txt", "2\n3\n1 0.5 -1.75\n0 -0.375 11.7\n");
  Process live({.argv = {companion("kvadrix5-check.exe"), "--language", "en", "run.jsonl", "1", "wrong.txt"},
                .directory = scratch.path(), .input = Input::Terminal, .output = Output::Terminal,
                .environment = kHungarian});
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.exitStatus, 1) << run.standardError;
  EXPECT_EQ(shownText(run.standardOutput),
            "e2/A3 (2, 3): yours 11.7, the run's 11.7500\r\n1 of the 2 \u00D7 3 cells differs\r\n");
}

// Typed at a console, Ctrl-Z and Enter at the start of a line end a
// companion's input "-" as they end the program's, the console left open:
// the checker's tableau and the exporter's run. Wine's console leaves the
// terminal's signal keys on, so Ctrl-Z is typed at a terminal that passes
// it on as Windows's keyboard does.
TEST(WindowsConsole, ACompanionReadingTheConsoleEndsItsInputAtCtrlZ) {
  SKIP_UNLESS_WINDOWS();
  ScratchDirectory scratch;
  writeFile(scratch.path() / "run.jsonl", kDecimalExampleRecord);
  const struct {
    std::vector<std::string> argv;
    std::string typed;
    std::string output;
  } cases[] = {
      {{companion("kvadrix5-check.exe"), "--language", "en", "run.jsonl", "1", "-"}, kRightAfterTheStep,
       "all 2 \u00D7 3 cells agree\n"},
      {{companion("kvadrix5-export.exe"), "--format", "csv", "--steps", "0", "--language", "en", "-"},
       std::string(kDecimalExampleRecord).substr(0, std::string(kDecimalExampleRecord).find('\n') + 1),
       "Entered tableau,A1,A2,A3\ne1,2.0000,1.0000,-3.5000\ne2,1.0000,0.1250,10.0000\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.argv[0]);
    Process live({.argv = test.argv, .directory = scratch.path(), .input = Input::KeyTerminal});
    live.send(typed(test.typed) + "\x1A\r");
    ASSERT_TRUE(live.readUntil(test.output)) << live.output();
    const ProgramRun run = live.finish();
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, test.output);
  }
}

}  // namespace
}  // namespace kvadrix5::testing
