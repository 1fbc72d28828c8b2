#include "tests/process_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/test_support.h"

extern char** environ;

namespace kvadrix5::testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// This process's environment with `changes` ("NAME=value") in place of the
// variables of the same names, or added.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const std::string_view name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const std::string& change : changes) {
      replaced = replaced || change.substr(0, change.find('=')) == name;
    }
    if (!replaced) result.emplace_back(variable);
  }
  result.insert(result.end(), changes.begin(), changes.end());
  return result;
}

std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

void makePipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// A new pseudo-terminal. Its process side passes on what is typed as it is
// typed, and what the process writes as written: no echo mixed into the
// output, no line end changed either way; with `signals` false no key
// signals the process either. It is held open here until the process has
// opened it, so that its modes hold.
struct Terminal {
  int controller = -1;
  int processSide = -1;
  std::string path;
};

Terminal openTerminal(bool signals) {
  Terminal terminal;
  terminal.controller = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal.controller < 0 || ::grantpt(terminal.controller) != 0 ||
      ::unlockpt(terminal.controller) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  ::fcntl(terminal.controller, F_SETFD, FD_CLOEXEC);
  terminal.path = ::ptsname(terminal.controller);
  terminal.processSide = ::open(terminal.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios modes{};
  if (terminal.processSide < 0 || ::tcgetattr(terminal.processSide, &modes) != 0) {
    throw std::runtime_error("cannot open the pseudo-terminal");
  }
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (!signals) modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  ::tcsetattr(terminal.processSide, TCSANOW, &modes);
  return terminal;
}

// Starts `launch` with the given descriptor actions and flags; the error
// number, or 0 with `pid` set. A broken pipe ends the process as a signal,
// whatever the test ignores.
int spawn(const Launch& launch, const posix_spawn_file_actions_t& actions, short flags, pid_t& pid) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF));
  std::vector<char*> argv = pointersTo(launch.argv);
  const std::vector<std::string> variables = environmentWith(launch.environment);
  std::vector<char*> environment = pointersTo(variables);
  const std::string& file = launch.executable.empty() ? launch.argv.at(0) : launch.executable;
  const int error =
      ::posix_spawn(&pid, file.c_str(), &actions, &attributes, argv.data(), environment.data());
  posix_spawnattr_destroy(&attributes);
  return error;
}

int statusOf(int waitStatus) {
  return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

double cpuSecondsOf(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads one chunk from `fd` if poll found something there; at its end the
// descriptor is closed and set to -1.
void readChunk(const pollfd& polled, int& fd, std::string& into) {
  if (fd < 0 || polled.revents == 0) return;
  char chunk[4096];
  const ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    ::close(fd);
    fd = -1;
    return;
  }
  into.append(chunk, static_cast<std::size_t>(n));
}

// What the program wrote to standard error. qemu-user adds a line of its
// own when a signal whose default action dumps core (SIGQUIT) ends the
// program.
std::string withoutEmulatorNotes(std::string errors) {
#ifdef KVADRIX5_UNDER_EMULATOR
  const std::string_view note = "qemu: uncaught target signal ";
  for (std::size_t at = errors.find(note); at != std::string::npos; at = errors.find(note, at)) {
    if (at == 0 || errors[at - 1] == '\n') {
      const std::size_t end = errors.find('\n', at);
      errors.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    } else {
      at += note.size();
    }
  }
#endif
  return errors;
}

}  // namespace

Process::Process(const Launch& launch) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  short flags = 0;
  std::vector<int> processEnds;  // closed here once the process holds them

  const fs::path inputPath = launch.directory / ".stdin";
  int inputFile = -1;
  Terminal terminal;
  int ends[2];
  switch (launch.input) {
    case Input::Bytes:
      // Opened here and unlinked at once: the process reads it through its
      // descriptor, however late it starts (an emulator may let the parent
      // run on before the child has opened anything).
      writeFile(inputPath, launch.inputBytes);
      inputFile = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
      fs::remove(inputPath);
      if (inputFile < 0) throw std::runtime_error("cannot open the input file");
      posix_spawn_file_actions_adddup2(&actions, inputFile, 0);
      processEnds.push_back(inputFile);
      break;
    case Input::Pipe:
      makePipe(ends);
      posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
      processEnds.push_back(ends[0]);
      input_ = ends[1];
      break;
    case Input::Terminal:
    case Input::KeyTerminal:
      // A session of its own, in which the terminal it opens becomes its
      // controlling terminal, as at a login.
      terminal = openTerminal(launch.input == Input::Terminal);
      flags |= POSIX_SPAWN_SETSID;
      posix_spawn_file_actions_addopen(&actions, 0, terminal.path.c_str(), O_RDWR, 0);
      processEnds.push_back(terminal.processSide);
      input_ = terminal.controller;
      break;
    case Input::Closed:
      posix_spawn_file_actions_addclose(&actions, 0);
      break;
    case Input::Descriptor:
      posix_spawn_file_actions_adddup2(&actions, launch.inputFd, 0);
      break;
  }
  switch (launch.output) {
    case Output::Captured:
      makePipe(ends);
      posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
      processEnds.push_back(ends[1]);
      outputPipe_ = ends[0];
      break;
    case Output::Closed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case Output::Full:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case Output::Broken:
      makePipe(ends);
      ::close(ends[0]);
      posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
      processEnds.push_back(ends[1]);
      break;
    case Output::Descriptor:
      posix_spawn_file_actions_adddup2(&actions, launch.outputFd, 1);
      break;
    case Output::Terminal:
      // Its end comes once no process holds the terminal: reads then fail.
      if (terminal.controller < 0) throw std::runtime_error("Output::Terminal needs a terminal on standard input");
      posix_spawn_file_actions_adddup2(&actions, 0, 1);
      outputPipe_ = ::fcntl(terminal.controller, F_DUPFD_CLOEXEC, 0);
      break;
  }
  makePipe(ends);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
  processEnds.push_back(ends[1]);
  errorPipe_ = ends[0];
  posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str());
  // Nothing but its standard streams, whatever started the test has left
  // open without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  pid_t pid = 0;
  const int error = spawn(launch, actions, flags, pid);
  posix_spawn_file_actions_destroy(&actions);
  for (const int fd : processEnds) ::close(fd);
  if (error != 0) {
    closeInput();
    closeOutput();
    ::close(errorPipe_);
    throw std::runtime_error("cannot start " + launch.argv.at(0) + ": " + std::strerror(error));
  }
  pid_ = pid;
}

Process::~Process() {
  closeInput();
  closeOutput();
  if (errorPipe_ >= 0) ::close(errorPipe_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool Process::readSome(Clock::time_point deadline) {
  pollfd polled[2] = {{outputPipe_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
  const int ready = ::poll(polled, 2, millisecondsUntil(deadline));
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return false;
  readChunk(polled[0], outputPipe_, output_);
  readChunk(polled[1], errorPipe_, errors_);
  return true;
}

bool Process::readUntil(std::string_view text) {
  const auto deadline = Clock::now() + kTimeout;
  for (;;) {
    const std::size_t found = output_.find(text, consumed_);
    if (found != std::string::npos) {
      consumed_ = found + text.size();
      return true;
    }
    if (outputPipe_ < 0 || !readSome(deadline)) return false;
  }
}

bool Process::stillRunningAfter(std::chrono::milliseconds wait) const {
  std::this_thread::sleep_for(wait);
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;  // nothing has ended
}

void Process::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(input_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the process took no more input");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Only while it has not been waited for: its number may be another
// process's after that, and -1 would name every process.
void Process::signal(int number) {
  if (pid_ > 0) ::kill(pid_, number);
}

void Process::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void Process::closeOutput() {
  if (outputPipe_ >= 0) ::close(outputPipe_);
  outputPipe_ = -1;
}

ProgramRun Process::finish(std::chrono::milliseconds pause) {
  const auto deadline = Clock::now() + kTimeout;
  while ((outputPipe_ >= 0 || errorPipe_ >= 0) && readSome(deadline)) {
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  ProgramRun run;
  run.standardOutput = output_;
  run.standardError = withoutEmulatorNotes(errors_);
  if (pid_ <= 0) return run;
  int waitStatus = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid_, &waitStatus, WNOHANG, &usage);
    if (done == pid_) {
      run.ended = Clock::now();
      break;
    }
    if ((done < 0 && errno != EINTR) || Clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pid_ = -1;
  run.exitStatus = statusOf(waitStatus);
  run.endingSignal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  run.cpuSeconds = cpuSecondsOf(usage);
  run.peakResidentKilobytes = usage.ru_maxrss;
  return run;
}

ProgramRun runProcess(const Launch& launch) { return Process(launch).finish(); }

bool waitsIn(int pid, const std::vector<std::string_view>& functions) {
  const fs::path wchan = "/proc/" + std::to_string(pid) + "/wchan";
  const auto deadline = Clock::now() + kTimeout;
  while (Clock::now() < deadline) {
    std::ifstream in(wchan);
    std::string function;
    if (!std::getline(in, function) && !in.eof()) return false;  // the process has gone
    for (const std::string_view name : functions) {
      if (function == name) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace kvadrix5::testing
