// Running a program (kvadrix5, the companion, or a stand-in script) as a
// process of its own from a test: to its end with given input, or live,
// answering what it writes as it comes. It inherits no descriptor but its
// standard streams. Standard error comes back to the
// test through a pipe; standard output too, unless a fault or a descriptor
// of the test's takes its place.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvadrix5::testing {

// Where the process's standard input comes from.
enum class Input {
  Bytes,       // a file holding Launch::inputBytes
  Pipe,        // a pipe the test writes to with Process::send
  Terminal,    // a pseudo-terminal that is its controlling terminal, without
               // echo or line-end changes; Process::send types at it
  KeyTerminal, // the same, whose Ctrl-C, Ctrl-Z and Ctrl-\ reach the process
               // as the bytes typed, as a Windows console's keys reach the
               // console, where a terminal would signal the process
  Closed,      // descriptor 0 closed
  Descriptor,  // Launch::inputFd
};

// Where its standard output goes.
enum class Output {
  Captured,    // a pipe the test reads
  Closed,      // descriptor 1 closed
  Full,        // a device that is always full
  Broken,      // a pipe whose reader has gone before the process starts
  Descriptor,  // Launch::outputFd
  Terminal,    // the pseudo-terminal of standard input, which must be one:
               // what reaches the terminal is read as standard output
};

struct Launch {
  std::vector<std::string> argv{};         // argv[0] is the file run unless `executable` is given
  std::filesystem::path directory{};       // its working directory
  Input input = Input::Bytes;
  std::string inputBytes{};                // with Input::Bytes: the whole of standard input
  int inputFd = -1;                        // with Input::Descriptor
  Output output = Output::Captured;
  int outputFd = -1;                       // with Output::Descriptor
  std::string executable{};                // the file run, as a shell runs a name found in PATH
  std::vector<std::string> environment{};  // "NAME=value", replacing or adding to the test's own
};

struct ProgramRun {
  std::string standardOutput;      // empty unless captured
  std::string standardError;      // an emulator's own notes left out
  int exitStatus = -1;             // 128 + n when signal n ended it; -1: killed after kTimeout
  int endingSignal = 0;            // n when signal n ended it, 0 when it exited
  double cpuSeconds = 0;           // processor time, its children's included
  // Its peak resident set as the system counts it, which includes the
  // test's own at the start (the process begins in the test's memory): a
  // bound from above for the program's.
  long peakResidentKilobytes = 0;
  // When the test found it ended (within a millisecond of its end).
  std::chrono::steady_clock::time_point ended{};
};

// How long a process may take to end, and a read to find its text.
constexpr auto kTimeout = std::chrono::seconds(20);

// A started process. A broken pipe ends it as a signal, as from a shell,
// whatever the test ignores. The destructor kills what still runs.
class Process {
 public:
  explicit Process(const Launch& launch);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Reads standard output until `text` has arrived after what earlier calls
  // found; false when it has not within kTimeout or the output ended.
  bool readUntil(std::string_view text);
  // Whether nothing has arrived after the text that readUntil found last.
  bool nothingPending() const { return consumed_ == output_.size(); }
  // Standard output read so far.
  const std::string& output() const { return output_; }
  // The process's id while it has not been waited for, else -1.
  int pid() const { return pid_; }

  // Whether the process is still running `wait` from now (it is not reaped).
  bool stillRunningAfter(std::chrono::milliseconds wait) const;

  void send(std::string_view bytes);
  void signal(int number);
  void closeInput();
  // Nobody reads standard output any more: the process's next write meets a
  // broken pipe.
  void closeOutput();

  // Reads both outputs to their ends and waits for the process, for at most
  // kTimeout in all; once only. A pause after each read makes a slow reader, such as a
  // terminal.
  ProgramRun finish(std::chrono::milliseconds pause = {});

 private:
  // Reads what has arrived on standard output or standard error; false
  // when nothing came before `deadline`.
  bool readSome(std::chrono::steady_clock::time_point deadline);

  int pid_ = -1;
  int input_ = -1;       // the pipe's write end or the terminal's controlling side
  int outputPipe_ = -1;  // read ends; -1 once at their end
  int errorPipe_ = -1;
  std::string output_;
  std::string errors_;
  std::size_t consumed_ = 0;
};

// Starts the process and finishes it at once.
ProgramRun runProcess(const Launch& launch);

// Whether the process comes to wait in the kernel in one of the functions
// named (as /proc/PID/wchan names them) within kTimeout.
bool waitsIn(int pid, const std::vector<std::string_view>& functions);
// Those of a wait to open a FIFO whose other end is not open, and of a
// write to a full pipe.
inline const std::vector<std::string_view> kFifoOpening = {"wait_for_partner", "fifo_open"};
inline const std::vector<std::string_view> kPipeWrite = {"pipe_write", "anon_pipe_write"};

}  // namespace kvadrix5::testing
