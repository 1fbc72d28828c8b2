// The operating-system seam on POSIX systems (Linux, macOS, the BSDs).
// Files are opened by name, and the program named, in os/posix_files.cc.
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "os/os.h"

namespace kvadrix5::os {

namespace {

// The handlers below are installed without SA_RESTART, so an interruption
// that comes while the program waits in a system call ends the call with
// EINTR. One that comes just before the call would be missed by it: so
// from the first interruption on, a timer interrupts every wait again and
// again (each kPokeInterval) until the program has seen the note, and no
// wait can outlast an interruption by more than that. This needs no
// descriptor, unlike a wake-up pipe.
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr suseconds_t kPokeInterval = 10000;  // microseconds

// The signal number of the first interruption, and how many have come:
// a write that began after one gives up only when another comes.
volatile std::sig_atomic_t noted = 0;
volatile std::sig_atomic_t interruptions = 0;

extern "C" void poke(int) {}

void setPokes(suseconds_t interval) {
  itimerval timer{};
  timer.it_interval.tv_usec = interval;
  timer.it_value.tv_usec = interval;
  ::setitimer(ITIMER_REAL, &timer, nullptr);
}

// SIGALRM is taken only from the first interruption on: until then it
// keeps its usual meaning. (setitimer is a plain system call on the
// systems this file serves, as safe in a handler as sigaction.)
void startPokes() {
  struct sigaction action {};
  action.sa_handler = poke;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  setPokes(kPokeInterval);
}

// Every interruption handler runs with the others held, so the count is
// never raced.
extern "C" void noteInterruption(int signal) {
  const int savedErrno = errno;
  if (noted == 0) noted = signal;
  interruptions = interruptions + 1;
  startPokes();
  errno = savedErrno;
}

// Once an interruption has been seen, the screen's reader is taken to have
// stopped (a pager left waiting, a pipe nobody drains): what the screen
// still holds goes out only as far as it can without waiting. Each write
// is one the pipe takes whole once poll finds room (PIPE_BUF at most), and
// the pokes, running while it goes on, end any wait that poll could not
// foresee (a terminal's) within kPokeInterval.
int writeWithoutWaiting(Handle handle, const char* data, std::size_t size, std::size_t& done) {
  int error = 0;
  startPokes();
  while (done < size) {
    pollfd room{handle, POLLOUT, 0};
    if (::poll(&room, 1, 0) != 1 || (room.revents & POLLOUT) == 0) {
      error = EAGAIN;
      break;
    }
    const std::size_t chunk = size - done < PIPE_BUF ? size - done : PIPE_BUF;
    const ssize_t count = ::write(handle, data + done, chunk);
    if (count < 0) {
      error = errno;
      break;
    }
    done += static_cast<std::size_t>(count);
  }
  setPokes(0);
  return error;
}

}  // namespace

void checkInterruption() {
  if (noted == 0) return;
  // Seen: the failure ending's writes wait again, until a further
  // interruption starts the pokes anew.
  setPokes(0);
  raiseInterrupted(FailureSite::Interrupted);
}

void pauseForInterruption() { checkInterruption(); }

std::size_t readSome(Handle handle, char* buffer, std::size_t size, FailureSite site) {
  for (;;) {
    checkInterruption();
    const ssize_t got = ::read(handle, buffer, size);
    // An interruption during a read that still brought bytes, or the end
    // of the input, is seen here: its handler has run before read returns.
    checkInterruption();
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) raiseIoError(errno, site);
  }
}

int writeAll(Handle handle, const char* data, std::size_t size, std::size_t* written) {
  const std::sig_atomic_t before = interruptions;
  std::size_t done = 0;
  int error = 0;
  if (handle == kStandardOutput && noted != 0) {
    error = writeWithoutWaiting(handle, data, size, done);
    if (written != nullptr) *written = done;
    return error;
  }
  while (done < size) {
    if (interruptions != before) {
      error = EINTR;
      break;
    }
    const ssize_t count = ::write(handle, data + done, size - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<std::size_t>(count);
  }
  if (written != nullptr) *written = done;
  return error;
}

int closeHandle(Handle handle) {
  // After EINTR the descriptor is already released on Linux: closing it
  // again could close another file, and nothing was lost.
  if (::close(handle) != 0 && errno != EINTR) return errno;
  return 0;
}

// The C locale's words, which the program never changes: plain ASCII.
std::string systemMessage(int error) { return std::strerror(error); }

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int writeUtf8(Handle handle, std::string_view text) { return writeAll(handle, text.data(), text.size()); }

void ignoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

void ignoreFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

bool isTerminal(Handle handle) { return ::isatty(handle) == 1; }

// A terminal here shows whatever its own encoding makes of the bytes: the
// companion converts them for a UTF-8 one.
void prepareConsole() {}

bool consoleClosesWithProgram() { return false; }

std::string manualLine(std::string_view program) { return "The manual: man " + std::string(program) + "\n"; }

std::string_view helpForThisSystem() {
  return "Start kvadrix5-utf8 instead to use the dialog on a UTF-8 terminal.\n"
         "\n"
         "Exit status: 0 after the closing words, 1 after a failure (reported on\n"
         "standard error), 2 for an unknown option or argument, 128 + n when\n"
         "signal n interrupted the run (130 for Ctrl-C), the transcript kept.\n"
         "\n"
         "The manual, with every question of the dialog, the data file and the\n"
         "transcript: man kvadrix5\n";
}

void watchInterruptions() {
  struct sigaction action {};
  action.sa_handler = noteInterruption;
  sigemptyset(&action.sa_mask);
  for (const int signal : kInterruptions) sigaddset(&action.sa_mask, signal);
  action.sa_flags = 0;  // no SA_RESTART: a wait in progress ends with EINTR
  for (const int signal : kInterruptions) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  // The pokes must arrive, also when the program was started with SIGALRM held.
  sigset_t pokes;
  sigemptyset(&pokes);
  sigaddset(&pokes, SIGALRM);
  ::sigprocmask(SIG_UNBLOCK, &pokes, nullptr);
}

int interruption() { return noted; }

void tellFrontEnd(std::string_view) {}

void endByInterruption(int signal) {
  // No poke may end the program in place of the interruption.
  setPokes(0);
  std::signal(SIGALRM, SIG_IGN);
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace kvadrix5::os
