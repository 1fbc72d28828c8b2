// Helpers shared by the tests: scratch directories, whole files, running the
// real program, and the program's byte form of readable expected texts.
// Running the program (test_support_posix.cc) is there on POSIX systems only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/failure.h"

namespace kvadrix5::testing {

// The failure an operation raises; fails the test when none is raised.
template <typename Operation>
Failure failureOf(Operation operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure raised";
  return Failure{FailureKind::EndOfInput, "", 0};
}

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// UTF-8 text with LF line ends -> code page 852 with CR LF, as the program
// writes it. Only the letters the program's texts use are known; any other
// non-ASCII character fails the test that uses it.
std::string toProgramText(std::string_view utf8);

struct ProgramRun {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;  // 128 + signal when a signal ended it
};

// Runs the program in `workingDirectory` with `input` as its standard input.
ProgramRun runProgram(const std::string& program, const std::filesystem::path& workingDirectory,
                      const std::string& input, const std::vector<std::string>& arguments = {});

// A program still running, joined to the test by its standard input (a pipe,
// or a pseudo-terminal) and its standard output (a pipe); standard error
// goes to a file in its working directory.
struct LiveProgram {
  int pid = -1;
  int input = -1;
  int output = -1;
  std::string seen;  // standard output read so far
  std::filesystem::path errorPath;
};

LiveProgram startProgram(const std::string& program, const std::filesystem::path& workingDirectory,
                         const std::vector<std::string>& arguments, bool inputIsTerminal);
void sendInput(LiveProgram& live, std::string_view text);
// Reads standard output until `text` has been seen `times` times in all;
// false after ten seconds without.
bool waitForOutput(LiveProgram& live, std::string_view text, int times = 1);
// Closes its input, reads the rest of its output and waits for its end.
ProgramRun finishProgram(LiveProgram& live);

// Standard streams for runs that runProgram cannot set up.
struct ProgramStreams {
  int input = -1;                       // descriptor for standard input; -1: fd 0 closed
  std::filesystem::path output;         // where standard output goes; empty: captured
  int outputFd = -1;                    // a descriptor for standard output instead of output
  unsigned timeLimitSeconds = 0;        // SIGALRM ends a run that takes longer; 0: none
};

struct MeasuredRun {
  ProgramRun run;                       // standardOutput empty unless captured
  long peakResidentKilobytes = 0;       // the child's peak resident set
};

MeasuredRun runProgramWith(const std::string& program,
                           const std::filesystem::path& workingDirectory,
                           const ProgramStreams& streams);

}  // namespace kvadrix5::testing
