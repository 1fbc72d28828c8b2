// A Windows program at a console of its own: wine gives one to a program
// whose standard input is a pseudo-terminal, the program alone in it, as a
// double-click does on Windows. Natively there is nothing to test.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kvadrix5::testing
