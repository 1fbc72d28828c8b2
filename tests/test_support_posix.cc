// Starting the real program as a child process, with POSIX calls.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <stdlib.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "tests/test_support.h"

namespace kvadrix5::testing {

namespace fs = std::filesystem;

namespace {

// The program's argument vector: its path, then the arguments.
std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  // The vector borrows the characters of `program` and `arguments`, so both must outlive its use.
  // The casts only satisfy the type execv asks for.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  return argv;
}

// Folds both ways of ending into one number, as shells do: an exit code stays as it is, and death
// by signal 9 gives 128 + 9 = 137.
int statusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

}  // namespace

// Runs the program to its end with plain files as its three streams. Unlike pipes, files cannot
// fill up and block the program while the parent sits in waitpid.
ProgramRun runProgram(const std::string& program, const fs::path& workingDirectory,
                      const std::string& input, const std::vector<std::string>& arguments) {
  const std::vector<char*> argv = argumentVector(program, arguments);
  const fs::path inputPath = workingDirectory / ".stdin";
  const fs::path outputPath = workingDirectory / ".stdout";
  const fs::path errorPath = workingDirectory / ".stderr";
  writeFile(inputPath, input);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open(inputPath.c_str(), O_RDONLY);
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The files are opened before chdir, so a relative working directory still resolves from the
    // parent's place; a relative program path, however, is resolved after it. _exit leaves without
    // flushing the stdio buffers copied from the parent. 127 stands for a failed setup as well as
    // a failed execv.
    if (in < 0 || out < 0 || err < 0 || ::chdir(workingDirectory.c_str()) != 0) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ProgramRun run;
  // Read only after waitpid, when the program has written all it will.
  run.standardOutput = readFile(outputPath);
  run.standardError = readFile(errorPath);
  run.exitStatus = statusOf(status);
  // Removes the helper files, so that the working directory keeps only what was there before and
  // what the program made.
  fs::remove(inputPath);
  fs::remove(outputPath);
  fs::remove(errorPath);
  return run;
}

MeasuredRun runProgramWith(const std::string& program, const fs::path& workingDirectory,
                           const ProgramStreams& streams) {
  // A named output file is left in place for the caller. The default one is read back and removed
  // below. An outputFd of 0 or more takes precedence over both.
  const fs::path outputPath =
      streams.output.empty() ? workingDirectory / ".stdout" : streams.output;
  const fs::path errorPath = workingDirectory / ".stderr";
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int out = streams.outputFd >= 0
                        ? ::dup(streams.outputFd)
                        : ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::chdir(workingDirectory.c_str()) != 0) ::_exit(127);
    // A negative input descriptor asks for a program that starts with its standard input closed,
    // not merely empty.
    if (streams.input >= 0) {
      ::dup2(streams.input, STDIN_FILENO);
    } else {
      ::close(STDIN_FILENO);
    }
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(out);
    ::close(err);
    ::signal(SIGPIPE, SIG_DFL);
    // A pending alarm survives exec, so the limit holds for the program itself. Unless the program
    // handles SIGALRM, it is killed, and on Linux the status becomes 128 + 14 = 142.
    if (streams.timeLimitSeconds > 0) ::alarm(streams.timeLimitSeconds);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  MeasuredRun measured;
  // wait4 reports the usage of this one child; Linux gives ru_maxrss in kilobytes.
  measured.peakResidentKilobytes = usage.ru_maxrss;
  ProgramRun& run = measured.run;
  if (streams.output.empty() && streams.outputFd < 0) {
    run.standardOutput = readFile(outputPath);
    fs::remove(outputPath);
  }
  run.standardError = readFile(errorPath);
  run.exitStatus = statusOf(status);
  fs::remove(errorPath);
  return measured;
}

// Returns while the program is still running. finishProgram has to follow, since it closes both
// descriptors, reaps the child and removes the error file.
LiveProgram startProgram(const std::string& program, const fs::path& workingDirectory,
                         const std::vector<std::string>& arguments, bool inputIsTerminal) {
  const std::vector<char*> argv = argumentVector(program, arguments);
  // Index 0 is the program's end and index 1 the test's, for a pipe and a terminal alike. With a
  // terminal, input[1] is the master side, and input[0] stays -1 in the parent because only the
  // child opens the other side.
  int input[2] = {-1, -1};
  int output[2];
  std::string terminal;
  if (inputIsTerminal) {
    input[1] = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (input[1] < 0 || ::grantpt(input[1]) != 0 || ::unlockpt(input[1]) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    terminal = ::ptsname(input[1]);
  } else if (::pipe(input) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (::pipe(output) != 0) throw std::runtime_error("pipe failed");
  const fs::path errorPath = workingDirectory / ".stderr";
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (inputIsTerminal) {
      ::setsid();
      input[0] = ::open(terminal.c_str(), O_RDWR);
      // What is typed reaches the program as it is typed: no echo mixed
      // into its output and no line ends changed.
      struct termios modes {};
      ::tcgetattr(input[0], &modes);
      modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
      ::tcsetattr(input[0], TCSANOW, &modes);
    }
    const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // closefrom(3) below also drops the child's copy of input[1]. If the program kept that write
    // end of its own input pipe, it would never see the end of its input.
    if (input[0] < 0 || err < 0 || ::chdir(workingDirectory.c_str()) != 0) ::_exit(127);
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::closefrom(3);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // The parent gives up the program's ends. As long as it held output[1], reading the output would
  // never come to an end.
  if (input[0] >= 0) ::close(input[0]);
  ::close(output[1]);
  LiveProgram live;
  live.pid = child;
  live.input = input[1];
  live.output = output[0];
  live.errorPath = errorPath;
  return live;
}

// One write may take only part of the text, so the loop goes on with the rest.
void sendInput(LiveProgram& live, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(live.input, text.data(), text.size());
    if (written <= 0) throw std::runtime_error("the program took no more input");
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Reads what the program has written until `text` has appeared `times`
// times in all, or ten seconds have passed.
bool waitForOutput(LiveProgram& live, std::string_view text, int times) {
  // One deadline covers the whole wait; output that keeps arriving does not extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Counts from the start of everything seen so far, including output read by earlier calls, and
  // without overlaps: "aa" is found twice in "aaaa".
  auto count = [&] {
    int found = 0;
    for (std::size_t at = live.seen.find(text); at != std::string::npos;
         at = live.seen.find(text, at + text.size())) {
      ++found;
    }
    return found;
  };
  while (count() < times) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{live.output, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(live.output, buffer, sizeof buffer);
    // At the end of the output nothing more can come, so the answer is given at once instead of at
    // the deadline.
    if (got <= 0) return count() >= times;
    live.seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// The order matters. Closing the input first lets a program that reads to the end of its input
// finish, and draining the output before waitpid keeps it from blocking on a full pipe.
ProgramRun finishProgram(LiveProgram& live) {
  if (live.input >= 0) ::close(live.input);
  live.input = -1;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(live.output, buffer, sizeof buffer);
    if (got <= 0) break;
    live.seen.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(live.output);
  int status = 0;
  ::waitpid(live.pid, &status, 0);
  ProgramRun run;
  run.standardOutput = live.seen;
  run.standardError = readFile(live.errorPath);
  run.exitStatus = statusOf(status);
  fs::remove(live.errorPath);
  return run;
}

}  // namespace kvadrix5::testing
