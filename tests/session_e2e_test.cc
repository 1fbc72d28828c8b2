// Whole scripted sessions of the real program (tests/session_files.h): a
// session typed at a keyboard also runs as an answer file, to show what
// nobody at the keyboard still gets.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/process_support.h"
#include "tests/session_outcome.h"
#include "tests/test_support.h"
#include "tests/tested_program.h"

namespace fs = std::filesystem;

namespace kvadrix5::testing {
namespace {

// Each session, and after each that has one, its run as an answer file.
std::vector<std::string> sessionRuns() {
  std::vector<std::string> runs;
  for (const std::string& name : sessionNames()) {
    runs.push_back(name);
    if (fs::exists(kSessions / name / kAsAnswerFile)) runs.push_back(name + "/" + kAsAnswerFile);
  }
  return runs;
}

class Session : public ::testing::TestWithParam<std::string> {};

TEST_P(Session, MatchesExpectedBytes) {
  const fs::path expected = kSessions / GetParam();
  const bool asAnswerFile = expected.filename() == kAsAnswerFile;
  const fs::path session = asAnswerFile ? expected.parent_path() : expected;
  ScratchDirectory scratch;
  placeSessionFiles(session, scratch.path());
  std::vector<std::string> argv{KVADRIX5_BINARY};
  if (!asAnswerFile) {
    for (const std::string& argument : sessionArguments(session)) argv.push_back(argument);
  }
  const ProgramRun run = runProcess(
      {.argv = argv, .directory = scratch.path(), .inputBytes = readFile(session / "input")});
  expectSessionOutcome(expected, run, scratch.path());
}

INSTANTIATE_TEST_SUITE_P(Sessions, Session, ::testing::ValuesIn(sessionRuns()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
});

}  // namespace
}  // namespace kvadrix5::testing
