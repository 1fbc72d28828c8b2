// The operating-system seam on POSIX systems (Linux, macOS, the BSDs).
// Files are opened by name, and the program named, in os/posix_files.cc.
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "os/os.h"

namespace kvadrix5::os {

namespace {

// The interruption noted by the handler, and the pipe it writes a byte to,
// so that a read waiting for input wakes at once: the handler does nothing
// else, and a signal that arrives just before the wait is not missed.
volatile std::sig_atomic_t noted = 0;
int wakeRead = -1;
int wakeWrite = -1;
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void noteInterruption(int signal) {
  const int savedErrno = errno;
  noted = signal;
  const char byte = 1;
  (void)!::write(wakeWrite, &byte, 1);
  errno = savedErrno;
}

// Waits until the handle has input or an interruption is noted. A handle
// select cannot watch is simply read.
void waitForInput(Handle handle) {
  if (wakeRead < 0) return;
  for (;;) {
    if (noted != 0) raiseInterrupted(FailureSite::Interrupted);
    if (handle >= FD_SETSIZE || wakeRead >= FD_SETSIZE) return;
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(handle, &ready);
    FD_SET(wakeRead, &ready);
    const int count = ::select((handle > wakeRead ? handle : wakeRead) + 1, &ready, nullptr, nullptr, nullptr);
    if (count < 0 && errno == EINTR) continue;
    if (noted != 0) raiseInterrupted(FailureSite::Interrupted);
    // Input, or an error that the read itself then reports.
    return;
  }
}

}  // namespace

std::size_t readSome(Handle handle, char* buffer, std::size_t size, FailureSite site) {
  for (;;) {
    waitForInput(handle);
    const ssize_t got = ::read(handle, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) raiseIoError(errno, site);
  }
}

int writeAll(Handle handle, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(handle, data, size);
    if (written < 0) {
      // A write that an interruption ends (one blocked on a full pipe, say)
      // gives up, so that the program can end.
      if (errno == EINTR && noted == 0) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int closeHandle(Handle handle) {
  // After EINTR the descriptor is already released on Linux: closing it
  // again could close another file, and nothing was lost.
  if (::close(handle) != 0 && errno != EINTR) return errno;
  return 0;
}

void ignoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

bool isTerminal(Handle handle) { return ::isatty(handle) == 1; }

// A terminal here shows whatever its own encoding makes of the bytes: the
// companion converts them for a UTF-8 one.
void prepareConsole() {}

bool consoleClosesWithProgram() { return false; }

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
  int ends[2];
  if (::pipe(ends) != 0) return;  // then the system's default ends the program
  // Above the standard streams, which may be closed: the pipe must never
  // stand in for one of them.
  for (int& end : ends) {
    const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 3);
    ::close(end);
    if (moved < 0) return;
    end = moved;
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  wakeRead = ends[0];
  wakeWrite = ends[1];
  struct sigaction action {};
  action.sa_handler = noteInterruption;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write returns EINTR
  for (const int signal : kInterruptions) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

int interruption() { return noted; }

void endByInterruption(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace kvadrix5::os
