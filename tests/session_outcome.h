// What a session's run of the real program must come to: the expected
// outputs of tests/session_files.h, compared as the program's bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/process_support.h"
#include "tests/session_files.h"
#include "tests/test_support.h"
#include "tests/tested_program.h"

namespace kvadrix5::testing {

// The expected failure reports name kvadrix5; the report names the file
// that was started.
inline std::string namingTheTestedProgram(std::string text) {
  const std::string written = " in module kvadrix5 at ";
  const std::string started = " in module " + testedProgramName() + " at ";
  for (std::size_t at = text.find(written); at != std::string::npos;
       at = text.find(written, at + started.size())) {
    text.replace(at, written.size(), started);
  }
  return text;
}

// Expects of a run in `directory` what `expected` holds: the session's
// folder, or its as_answer_file/.
inline void expectSessionOutcome(const std::filesystem::path& expected, const ProgramRun& run,
                                 const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  EXPECT_EQ(run.standardOutput, toProgramText(readFile(expected / "expected_stdout")));
  const std::string expectedError =
      fs::exists(expected / "expected_stderr") ? readFile(expected / "expected_stderr") : "";
  EXPECT_EQ(run.standardError, toProgramText(namingTheTestedProgram(expectedError)));
  EXPECT_EQ(run.exitStatus, std::stoi(readFile(expected / "expected_status")));
  if (!fs::exists(expected / "expected_files")) return;
  for (const auto& entry : fs::directory_iterator(expected / "expected_files")) {
    const fs::path written = directory / entry.path().filename();
    ASSERT_TRUE(fs::exists(written)) << written;
    EXPECT_EQ(readFile(written), toProgramText(readFile(entry.path()))) << "file " << entry.path().filename();
  }
}

}  // namespace kvadrix5::testing
