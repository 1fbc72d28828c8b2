// Whole scripted sessions of the real program. Each folder under sessions/
// holds the standard input (`input`), the program's arguments, one a line
// (`args`, when there are any), the expected standard output, standard
// error and exit status, data files to place beside the program (`files/`)
// and the files it must leave behind (`expected_files/`). Expected texts are
// kept readable: UTF-8, one line per line; they are turned into the
// program's own bytes (code page 852, CR LF) before comparing.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/process_support.h"
#include "tests/session_files.h"
#include "tests/test_support.h"
#include "tests/tested_program.h"

namespace fs = std::filesystem;

namespace kvadrix5::testing {
namespace {

// The expected failure reports name kvadrix5; the report names the file
// that was started.
std::string namingTheTestedProgram(std::string text) {
  const std::string written = " in module kvadrix5 at ";
  const std::string started = " in module " + testedProgramName() + " at ";
  for (std::size_t at = text.find(written); at != std::string::npos;
       at = text.find(written, at + started.size())) {
    text.replace(at, written.size(), started);
  }
  return text;
}

class Session : public ::testing::TestWithParam<std::string> {};

TEST_P(Session, MatchesExpectedBytes) {
  const fs::path session = kSessions / GetParam();
  ScratchDirectory scratch;
  placeSessionFiles(session, scratch.path());
  std::vector<std::string> argv{KVADRIX5_BINARY};
  for (const std::string& argument : sessionArguments(session)) argv.push_back(argument);
  const ProgramRun run = runProcess(
      {.argv = argv, .directory = scratch.path(), .inputBytes = readFile(session / "input")});

  EXPECT_EQ(run.standardOutput, toProgramText(readFile(session / "expected_stdout")));
  const std::string expectedError =
      fs::exists(session / "expected_stderr") ? readFile(session / "expected_stderr") : "";
  EXPECT_EQ(run.standardError, toProgramText(namingTheTestedProgram(expectedError)));
  EXPECT_EQ(run.exitStatus, std::stoi(readFile(session / "expected_status")));
  if (fs::exists(session / "expected_files")) {
    for (const auto& entry : fs::directory_iterator(session / "expected_files")) {
      const fs::path written = scratch.path() / entry.path().filename();
      ASSERT_TRUE(fs::exists(written)) << written;
      EXPECT_EQ(readFile(written), toProgramText(readFile(entry.path())))
          << "file " << entry.path().filename();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Session, ::testing::ValuesIn(sessionNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kvadrix5::testing
