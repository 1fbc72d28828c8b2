// Running the companion (or the program) as a separate process from a test:
// with its standard streams on files, or live through pipes. Every process
// runs in a scratch directory of its own.
#pragma once

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace kvadrix5::testing {

// A fresh directory under /tmp, removed with everything in it at the end.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char name[] = "/tmp/kvadrix5-utf8-test-XXXXXX";
    if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(std::string_view name) const { return path + "/" + std::string(name); }
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void writeScript(const std::string& path, std::string_view text) {
  writeFile(path, text);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The companion copied into `dir`, so that it finds whatever stands there
// under the name kvadrix5.
inline std::string companionIn(const ScratchDir& dir) {
  const std::string copy = dir.file("kvadrix5-utf8");
  std::filesystem::copy_file(KVADRIX5_UTF8_BINARY, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  return copy;
}

// Converts between encodings with the platform's iconv; throws on a byte
// or character the target cannot hold.
inline std::string iconvConvert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string out(in.size() * 4 + 16, '\0');
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv failed");
  out.resize(out.size() - outLeft);
  return out;
}

inline int statusOf(int waitStatus) {
  return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

inline double cpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr auto kTimeout = std::chrono::seconds(20);

// Waits for the process for at most kTimeout; kills it after that and
// returns -1.
inline int waitWithTimeout(pid_t pid, double* cpu = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  int waitStatus = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &waitStatus, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &waitStatus, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (cpu != nullptr) *cpu = cpuSeconds(usage);
  return statusOf(waitStatus);
}

// How a process is started, where it differs from the plain case: the file
// run when it is not argv[0] (as a shell runs a name found in PATH), and
// variables that replace or add to this process's environment.
struct Launch {
  std::string executable;
  std::vector<std::string> environment;  // "NAME=value"
};

inline std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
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

inline std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

inline void makePipe(int ends[2]) {
  if (::pipe(ends) < 0) throw std::runtime_error("pipe failed");
  for (int i = 0; i < 2; ++i) ::fcntl(ends[i], F_SETFD, FD_CLOEXEC);
}

// Spawns `argv` in `dir` with the given descriptor actions; the child gets
// a broken pipe as a signal, as from a shell, whatever the test ignores.
inline pid_t spawnIn(const std::string& dir, const std::vector<std::string>& argv,
                     posix_spawn_file_actions_t& actions, const Launch& launch = {}) {
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> args = pointersTo(argv);
  const std::vector<std::string> variables = environmentWith(launch.environment);
  std::vector<char*> environment = pointersTo(variables);
  const std::string& file = launch.executable.empty() ? argv[0] : launch.executable;
  pid_t pid = 0;
  const int error =
      ::posix_spawn(&pid, file.c_str(), &actions, &attributes, args.data(), environment.data());
  posix_spawnattr_destroy(&attributes);
  if (error != 0) throw std::runtime_error("posix_spawn failed");
  return pid;
}

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // -1: did not end in time
  double cpu = 0;   // seconds of processor time used
};

// Where a process's standard output goes: a file (read back into
// Outcome::out), nowhere (the descriptor closed), or a device that is full.
enum class Output { File, Closed, Full };

// Where its standard input comes from: the input file, or a terminal (a
// pseudo-terminal nobody types at).
enum class Input { File, Terminal };

// Runs `argv` in `dir` with `input` as its whole standard input (a file) and
// its standard output and standard error written to files there; `output`
// and `from` put a fault or a terminal in place of the first two.
inline Outcome runWithFiles(const ScratchDir& dir, const std::vector<std::string>& argv,
                            std::string_view input, const Launch& launch = {},
                            Output output = Output::File, Input from = Input::File) {
  const std::string inPath = dir.file(".stdin");
  const std::string outPath = dir.file(".stdout");
  const std::string errPath = dir.file(".stderr");
  writeFile(inPath, input);
  // The terminal's controlling side stays open until the process has ended:
  // closing it would hang the terminal up.
  int terminal = -1;
  std::string terminalPath = inPath;
  if (from == Input::Terminal) {
    terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) < 0 || ::unlockpt(terminal) < 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    terminalPath = ::ptsname(terminal);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, terminalPath.c_str(),
                                   from == Input::Terminal ? O_RDWR | O_NOCTTY : O_RDONLY, 0);
  switch (output) {
    case Output::File:
      posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case Output::Closed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case Output::Full:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = spawnIn(dir.path, argv, actions, launch);
  posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  outcome.status = waitWithTimeout(pid, &outcome.cpu);
  if (terminal >= 0) ::close(terminal);
  outcome.out = readFile(outPath);
  outcome.err = readFile(errPath);
  return outcome;
}

// A process driven live through pipes: what it writes is read as it comes,
// and each answer is sent only when the test decides.
class LiveProcess {
 public:
  LiveProcess(const ScratchDir& dir, const std::vector<std::string>& argv) {
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_ = spawnIn(dir.path, argv, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    input_ = in[1];
    output_ = out[0];
    error_ = err[0];
  }
  ~LiveProcess() {
    closeInput();
    closeOutput();
    if (error_ >= 0) ::close(error_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;

  // Reads standard output until `text` has arrived after what earlier calls
  // consumed; false when it has not within kTimeout or the output ended.
  bool readUntil(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    for (;;) {
      const std::size_t found = output.find(text, consumed_);
      if (found != std::string::npos) {
        consumed_ = found + text.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd wait{output_, POLLIN, 0};
      const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::read(output_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      output.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Whether nothing has arrived after the text that readUntil found last.
  bool nothingPending() const { return consumed_ == output.size(); }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(input_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("write to the process failed");
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void signal(int number) { ::kill(pid_, number); }

  void closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  void closeOutput() {
    if (output_ >= 0) ::close(output_);
    output_ = -1;
  }

  // Reads the rest of both outputs to their ends and waits for the process;
  // -1 when it has not ended within kTimeout. A pause after each read makes
  // a slow reader, such as a terminal.
  int finish(std::chrono::milliseconds pause = {}) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (output_ >= 0 || error_ >= 0) {
      pollfd fds[2] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      drain(fds[0], output_, output);
      drain(fds[1], error_, errors);
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    const int status = waitWithTimeout(pid_, &cpu);
    pid_ = -1;
    return status;
  }

  std::string output;  // standard output so far
  std::string errors;  // standard error, complete after finish
  double cpu = 0;      // processor seconds, after finish

 private:
  static void drain(const pollfd& fd, int& from, std::string& into) {
    if (fd.fd < 0 || fd.revents == 0) return;
    char chunk[4096];
    const ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
      ::close(from);
      from = -1;
      return;
    }
    into.append(chunk, static_cast<std::size_t>(n));
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::size_t consumed_ = 0;
};

}  // namespace kvadrix5::testing
