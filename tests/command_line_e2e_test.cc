// The real program's options: --help and --version answer at once, an
// unknown argument is refused, and none of them starts the dialog, even
// with a whole session waiting on standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/process_support.h"
#include "tests/test_support.h"
#include "tests/tested_program.h"

namespace fs = std::filesystem;

namespace kvadrix5::testing {
namespace {

// A keyboard session that writes the transcript t.txt and ends with the
// closing words.
const fs::path kSession = fs::path(KVADRIX5_TEST_DATA) / "sessions" / "keyboard_decimal";

// The program run in `directory` with `arguments` and the session's input.
ProgramRun runWithSession(const fs::path& directory, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{KVADRIX5_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runProcess({.argv = argv, .directory = directory, .inputBytes = readFile(kSession / "input")});
}

TEST(Options, AnswerAtOnceWithoutTheDialog) {
  const std::string version = std::string("kvadrix5 ") + KVADRIX5_VERSION + "\n";
  const struct {
    std::vector<std::string> arguments;
    std::string stdoutStart;  // the whole output when it ends with a line end
    std::string standardError;
    int status;
  } cases[] = {
      {{"--version"}, version, "", 0},
      {{"--interactive", "--version"}, version, "", 0},
      {{"--help"}, "Usage: kvadrix5 [--interactive] [--record FILE]\n", "", 0},
      {{"-h"}, "Usage: kvadrix5 [--interactive] [--record FILE]\n", "", 0},
      {{"--bogus"}, "", "kvadrix5: unknown option '--bogus' (try 'kvadrix5 --help')\n", 2},
      {{"--help=all"}, "", "kvadrix5: unknown option '--help=all' (try 'kvadrix5 --help')\n", 2},
      {{"--bogus", "--help"}, "", "kvadrix5: unknown option '--bogus' (try 'kvadrix5 --help')\n", 2},
      {{"answers.txt"}, "",
       "kvadrix5: unexpected argument 'answers.txt' (try 'kvadrix5 --help')\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    ScratchDirectory scratch;
    const ProgramRun run = runWithSession(scratch.path(), c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.standardError, c.standardError);
    if (c.stdoutStart == version || c.stdoutStart.empty()) {
      EXPECT_EQ(run.standardOutput, c.stdoutStart);
    } else {
      EXPECT_TRUE(run.standardOutput.starts_with(c.stdoutStart)) << run.standardOutput;
      // Where the manual is: the manual page, or the guide in the zip.
      const char* manual = testedProgramIsForWindows() ? "WINDOWS.txt" : "man kvadrix5";
      EXPECT_NE(run.standardOutput.find(manual), std::string::npos);
      EXPECT_EQ(run.standardOutput.find('\r'), std::string::npos);
    }
    // No dialog ran: the session's transcript was never created.
    EXPECT_FALSE(fs::exists(scratch.path() / "t.txt"));
  }
}

// --interactive runs the dialog; a session without typing errors is the same
// as without it.
TEST(Options, InteractiveRunsTheDialog) {
  ScratchDirectory scratch;
  const ProgramRun run = runWithSession(scratch.path(), {"--interactive"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.standardOutput, toProgramText(readFile(kSession / "expected_stdout")));
  EXPECT_EQ(readFile(scratch.path() / "t.txt"),
            toProgramText(readFile(kSession / "expected_files" / "t.txt")));
}

// A help or version text that cannot be written is no success.
TEST(Options, FullStandardOutputFails) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    ScratchDirectory scratch;
    const ProgramRun run = runProcess({.argv = {KVADRIX5_BINARY, option},
                                       .directory = scratch.path(),
                                       .input = Input::Closed,
                                       .output = Output::Full});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, "kvadrix5: cannot write to standard output\n");
  }
}

}  // namespace
}  // namespace kvadrix5::testing
