#include "utf8/bridge.h"

#include <fcntl.h>
#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "text/cp852.h"

extern char** environ;

namespace kvadrix5 {
namespace {

// One read of one stream per turn of the relay: as much as a pipe holds, so
// that a turn usually takes all the child has written so far, and a child
// that writes without pause still lets the other streams have their turn.
constexpr std::size_t kChunkSize = 1 << 16;

// Signals that end the child as they would end the program run directly:
// the companion passes them on and lives until the child has ended, so that
// it can exit with the child's status.
constexpr std::array kForwardedSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// The child's pid while it can receive a signal; 0 before it is started
// and once it has been reaped, so that a signal can never reach a process
// that has been given the same pid since.
volatile sig_atomic_t forwardTo = 0;

// The child being relayed (its pid until the relay ends), and the first
// signal the companion itself was sent.
pid_t relayed = 0;
volatile sig_atomic_t received = 0;

// From the child's end on, and from any signal of the companion's, a timer
// interrupts every wait of the relay (each kPokeInterval, in microseconds)
// until the relay has ended: a write to this process's own output that
// waits for a reader who has stopped can then give up (ownOutputAbandoned)
// even when the signal came just before the write began to wait.
constexpr suseconds_t kPokeInterval = 50000;

void setPokes(suseconds_t interval) {
  itimerval timer{};
  timer.it_interval.tv_usec = interval;
  timer.it_value.tv_usec = interval;
  ::setitimer(ITIMER_REAL, &timer, nullptr);
}

extern "C" void poke(int) {}

extern "C" void forwardSignal(int signal) {
  const int savedErrno = errno;
  if (forwardTo > 0) ::kill(forwardTo, signal);
  if (received == 0) received = signal;
  if (relayed > 0) setPokes(kPokeInterval);
  errno = savedErrno;
}

extern "C" void childChanged(int) {
  const int savedErrno = errno;
  setPokes(kPokeInterval);
  errno = savedErrno;
}

// Whether the relay is to stop passing the child's output on, now that a
// write to this process's own output has waited and been interrupted: the
// child has ended by a signal, or it has ended at all and the companion
// has been sent one. Nobody is left to finish the output for, and the
// companion is to end by that signal. Leaves the child unreaped.
bool ownOutputAbandoned() {
  if (relayed <= 0) return false;
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(relayed), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  if (info.si_pid != relayed) return false;
  return info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED || received != 0;
}

// Writes the whole text, waiting while a non-blocking descriptor is full.
// False, with errno set, when the write failed; ECANCELED when a wait was
// given up (ownOutputAbandoned).
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      if (ownOutputAbandoned()) {
        errno = ECANCELED;
        return false;
      }
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{fd, POLLOUT, 0};
      if (::poll(&wait, 1, -1) < 0 && errno != EINTR) return false;
      if (ownOutputAbandoned()) {
        errno = ECANCELED;
        return false;
      }
    } else {
      if (n == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

void reportError(const std::string& what, int errorNumber) {
  reportLine(what + ": " + std::strerror(errorNumber));
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) >= 0 || errno != EBADF; }

// A closed standard input or standard error becomes /dev/null: the child
// then reads an empty input or writes its report nowhere, as it would run
// directly. A pipe created afterwards cannot take their numbers, which the
// child's streams are set up on.
void openMissingInputAndError() {
  for (int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (!isOpen(fd)) {
      const int opened = ::open("/dev/null", O_RDWR);
      if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
      }
    }
  }
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A pipe whose ends the child does not inherit (they are set up on its
// standard streams by the spawn itself).
bool openPipe(int ends[2]) {
  if (::pipe(ends) < 0) return false;
  ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  return true;
}

struct Pipes {
  int childIn[2] = {-1, -1};
  int childOut[2] = {-1, -1};
  int childErr[2] = {-1, -1};
};

void closePipes(Pipes& p) {
  for (int* ends : {p.childIn, p.childOut, p.childErr}) {
    closeFd(ends[0]);
    closeFd(ends[1]);
  }
}

// The state of the relay between this process and the child. Descriptors
// are -1 once closed.
struct Relay {
  int childIn = -1;   // write end of the child's standard input
  int childOut = -1;  // read end of the child's standard output
  int childErr = -1;  // read end of the child's standard error
  bool inputOpen = true;  // this process's standard input not yet at its end
  bool outputFailed = false;  // this process's standard output failed
  bool outputLost = false;    // its reader went away before it had everything
  bool abandoned = false;     // its reader has stopped, and the child has ended
  std::string pending;    // converted input the child has not taken yet
  std::size_t sent = 0;   // bytes of pending already written
  Utf8Decoder decoder;
  std::string chunk = std::string(kChunkSize, '\0');
  std::string converted;
};

// Passes on one read of what the child has written. When the child's side
// ends, or this side can no longer write, the read end is closed: a child
// that goes on writing meets a broken pipe, as it would have met ours, and
// reports it itself; a child that had already written everything does not
// (bridgeChild then reports it). Any other failure of standard output is
// this process's own, said here.
void passOutput(Relay& r, int& from, int to) {
  ssize_t n = 0;
  do {
    n = ::read(from, r.chunk.data(), r.chunk.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) {
    closeFd(from);
    return;
  }
  r.converted.clear();
  appendCp852AsUtf8(r.converted, std::string_view(r.chunk.data(), static_cast<std::size_t>(n)));
  if (!writeAll(to, r.converted)) {
    if (errno == ECANCELED) {
      r.abandoned = true;
    } else if (to == STDOUT_FILENO && errno == EPIPE) {
      r.outputLost = true;
    } else if (to == STDOUT_FILENO) {
      r.outputFailed = true;
      reportError("standard output", errno);
    }
    closeFd(from);
  }
}

// One read of standard input, as much as the terminal has delivered (a line
// as typed). A read error counts as the end of the input.
void takeInput(Relay& r) {
  const ssize_t n = ::read(STDIN_FILENO, r.chunk.data(), r.chunk.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n > 0) {
    appendUtf8AsCp852(r.decoder, r.pending,
                      std::string_view(r.chunk.data(), static_cast<std::size_t>(n)));
  } else {
    r.inputOpen = false;
    finishUtf8(r.decoder, r.pending);
  }
}

// Writes what the child's input pipe takes now. A child that has closed its
// input (or ended) gets no more: the rest of the input is dropped.
void feedChild(Relay& r) {
  while (r.sent < r.pending.size()) {
    const ssize_t n = ::write(r.childIn, r.pending.data() + r.sent, r.pending.size() - r.sent);
    if (n > 0) {
      r.sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      closeFd(r.childIn);
      break;
    }
  }
  r.pending.clear();
  r.sent = 0;
}

// Relays until the child has closed its standard output and standard error.
// Each turn serves every stream that is ready once, so none waits for
// another that never runs dry.
void relay(Relay& r) {
  while (r.childOut >= 0 || r.childErr >= 0) {
    std::array<pollfd, 3> fds{};
    nfds_t count = 0;
    int outSlot = -1, errSlot = -1, inSlot = -1;
    if (r.childOut >= 0) {
      outSlot = static_cast<int>(count);
      fds[count++] = {r.childOut, POLLIN, 0};
    }
    if (r.childErr >= 0) {
      errSlot = static_cast<int>(count);
      fds[count++] = {r.childErr, POLLIN, 0};
    }
    // Standard input is read only when the child has taken all before it.
    if (r.childIn >= 0 && !r.pending.empty()) {
      inSlot = static_cast<int>(count);
      fds[count++] = {r.childIn, POLLOUT, 0};
    } else if (r.childIn >= 0 && r.inputOpen) {
      inSlot = static_cast<int>(count);
      fds[count++] = {STDIN_FILENO, POLLIN, 0};
    }
    if (::poll(fds.data(), count, -1) < 0) {
      if (errno == EINTR) continue;
      reportError("poll", errno);
      return;
    }
    // Standard output first: what the child wrote there before it wrote to
    // standard error is then on the screen first.
    if (outSlot >= 0 && fds[outSlot].revents != 0) passOutput(r, r.childOut, STDOUT_FILENO);
    if (errSlot >= 0 && fds[errSlot].revents != 0) passOutput(r, r.childErr, STDERR_FILENO);
    if (r.abandoned) return;
    if (inSlot >= 0 && fds[inSlot].revents != 0) {
      if (fds[inSlot].fd == STDIN_FILENO) takeInput(r);
      if (!r.pending.empty()) feedChild(r);
    }
    if (!r.inputOpen && r.pending.empty()) closeFd(r.childIn);
  }
}

// Waits for the child to end, then forgets its pid before reaping it: until
// it is reaped the pid stays the child's, so a signal that comes meanwhile
// reaches nobody else. Returns its wait status, or -1 after saying why it
// could not be had.
int waitForChild(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) {
      reportError("waitid", errno);
      return -1;
    }
  }
  forwardTo = 0;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      reportError("waitpid", errno);
      return -1;
    }
  }
  return status;
}

// Ends this process by the signal, as the child ended by it: its default
// action restored, the signal let through and raised.
[[noreturn]] void endBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

// The relay's timer and the handlers that start it, in place once the
// child runs (the child is not started with them: exec resets handlers,
// and fork does not pass timers on).
void watchTheRelay(pid_t pid) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = poke;  // no SA_RESTART: a wait in progress ends with EINTR
  ::sigaction(SIGALRM, &action, nullptr);
  action.sa_handler = childChanged;
  action.sa_flags = SA_NOCLDSTOP;
  ::sigaction(SIGCHLD, &action, nullptr);
  relayed = pid;
  if (received != 0) setPokes(kPokeInterval);
}

void stopWatchingTheRelay() {
  relayed = 0;
  setPokes(0);
  ::signal(SIGALRM, SIG_DFL);
  ::signal(SIGCHLD, SIG_DFL);
}

// The signal dispositions of the companion and those its child starts with.
struct Signals {
  sigset_t childDefaults;  // reset to their default action in the child
  sigset_t forwarded;      // passed on to the child
  sigset_t startMask;      // the mask this process was started with
};

// A broken pipe must be an error return here, not the end of the companion.
// The forwarded signals are held from before their handlers are in place
// until the child's pid is known, so that none is lost or ends the
// companion once a child may exist; the child gets the dispositions and the
// mask this process was started with. A signal this process was started
// ignoring stays ignored, in both.
Signals setUpSignals() {
  Signals s{};
  sigemptyset(&s.childDefaults);
  sigemptyset(&s.forwarded);
  struct sigaction old {};
  ::sigaction(SIGPIPE, nullptr, &old);
  if (old.sa_handler != SIG_IGN) sigaddset(&s.childDefaults, SIGPIPE);
  ::signal(SIGPIPE, SIG_IGN);
  for (int signal : kForwardedSignals) {
    ::sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    sigaddset(&s.childDefaults, signal);
    sigaddset(&s.forwarded, signal);
  }
  ::sigprocmask(SIG_BLOCK, &s.forwarded, &s.startMask);
  for (int signal : kForwardedSignals) {
    if (sigismember(&s.forwarded, signal) != 1) continue;
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
  return s;
}

// The child's side of the start, between fork and exec: only calls that
// are safe there. Ends the child when the exec fails, after writing the
// error number to `report`.
[[noreturn]] void becomeChild(const std::string& program, char* const* argv, const Pipes& pipes,
                              const Signals& signals, pid_t parent, int report) {
  ::setpgid(0, 0);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&signals.childDefaults, signal) == 1) ::signal(signal, SIG_DFL);
  }
  ::dup2(pipes.childIn[0], STDIN_FILENO);
  ::dup2(pipes.childOut[1], STDOUT_FILENO);
  ::dup2(pipes.childErr[1], STDERR_FILENO);
#ifdef __linux__
  // The companion's end, however it comes (SIGKILL too), is a hang-up for
  // the child, which then passes its transcript on and ends, even while
  // it waits where no pipe of ours reaches it (opening a FIFO). A
  // companion already gone is the same.
  ::prctl(PR_SET_PDEATHSIG, SIGHUP);
  if (::getppid() != parent) ::kill(::getpid(), SIGHUP);
#else
  // Elsewhere the child learns of the companion's end only at its next
  // read (the end of its input) or write (a broken pipe). FreeBSD's
  // procctl(PROC_PDEATHSIG_CTL) would serve as Linux's request does; macOS
  // has none.
  (void)parent;
#endif
  ::sigprocmask(SIG_SETMASK, &signals.startMask, nullptr);
  ::execve(program.c_str(), argv, environ);
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

// Starts the child on the pipes' ends, in a process group of its own: a
// signal from the terminal then reaches it once, through the companion,
// and not a second time directly. Returns the error number of a start
// that failed, which the child reports through a pipe that a successful
// exec closes.
int spawnChild(const std::string& program, const std::vector<std::string>& args,
               const Pipes& pipes, const Signals& signals, pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (!openPipe(report)) return errno;
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) becomeChild(program, argv.data(), pipes, signals, parent, report[1]);
  const int forkError = errno;
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    return forkError;
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return error;
  }
  pid = child;
  return 0;
}

}  // namespace

void reportLine(std::string_view text) {
  std::string line = "kvadrix5-utf8: ";
  line.append(text);
  line += '\n';
  writeAll(STDERR_FILENO, line);
}

int writeOwnOutput(std::string_view text) {
  if (writeAll(STDOUT_FILENO, text)) return 0;
  reportError("standard output", errno);
  return 1;
}

int bridgeChild(const std::string& program, const std::vector<std::string>& args) {
  // Output that goes nowhere is a failure, reported before anything runs.
  if (!isOpen(STDOUT_FILENO)) {
    reportError("standard output", EBADF);
    return 1;
  }
  openMissingInputAndError();
  const Signals signals = setUpSignals();

  Pipes pipes;
  for (int* ends : {pipes.childIn, pipes.childOut, pipes.childErr}) {
    if (!openPipe(ends)) {
      reportError("pipe", errno);
      closePipes(pipes);
      return 127;
    }
  }

  pid_t pid = 0;
  const int spawnError = spawnChild(program, args, pipes, signals, pid);
  if (spawnError == 0) forwardTo = pid;
  // A forwarded signal that came while the child was being started reaches
  // it now.
  ::sigprocmask(SIG_SETMASK, &signals.startMask, nullptr);
  if (spawnError != 0) {
    reportError("cannot start " + program, spawnError);
    closePipes(pipes);
    return 127;
  }

  Relay r;
  r.childIn = pipes.childIn[1];
  r.childOut = pipes.childOut[0];
  r.childErr = pipes.childErr[0];
  closeFd(pipes.childIn[0]);
  closeFd(pipes.childOut[1]);
  closeFd(pipes.childErr[1]);
  for (int fd : {r.childIn, r.childOut, r.childErr}) setNonBlocking(fd);

  watchTheRelay(pid);
  relay(r);
  closeFd(r.childIn);
  closeFd(r.childOut);
  closeFd(r.childErr);
  const int status = waitForChild(pid);
  stopWatchingTheRelay();
  if (status < 0) return 127;
  if (r.abandoned && !WIFSIGNALED(status)) endBySignal(received);
  if (r.outputFailed) return 1;
  if (WIFSIGNALED(status)) endBySignal(WTERMSIG(status));
  const int exitStatus = WEXITSTATUS(status);
  if (r.outputLost && exitStatus == 0) {
    reportError("standard output", EPIPE);
    return 1;
  }
  return exitStatus;
}

}  // namespace kvadrix5
