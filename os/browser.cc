// The operating-system seam in a web page (WebAssembly built by emscripten).
//
// The console is the page's: standard input waits, without blocking the
// page, until the page has a typed line for it (Asyncify suspends the
// program in the read and resumes it with the bytes), and standard output
// and standard error go to the page as they are written. A page has no
// signals: it interrupts a run (Ctrl-C, or a new run started in its place)
// through the read, which the interruption ends, or which it answers at
// once when the program next reads or pauses between two pivot steps (a
// run on answers already read would otherwise keep the page from its
// events until the end). A pause lets the page draw, which costs more than
// a step: the program pauses once in kPauseInterval of work at most. The host that loads the program supplies all of
// it as Module.kvadrix5Console:
//   read(size)          -> Promise of a Uint8Array of 1..size bytes (an
//                          empty one at the end of the input), or of the
//                          signal number of an interruption
//   pause()             -> Promise, settled once the page has run what
//                          waits, of the signal number of an interruption
//                          or 0
//   write(handle, bytes) -> 0, or an error number
//   isTerminal(handle)   -> whether a person types at it
//   event(text)          -> nothing; what the program asks next (optional)
// Files live in emscripten's file system in memory, reached through its
// POSIX calls; they are opened by name in os/posix_files.cc, which also
// names the program.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os/os.h"

namespace {

// The bytes are copied before the program runs on, so the host may keep them.
EM_JS(int, writeToPage, (int handle, const char* data, int size), {
  return Module.kvadrix5Console.write(handle, HEAPU8.slice(data, data + size));
});

// The count of bytes read, or the negated signal number of an
// interruption. The heap is looked up only after the wait: memory may grow
// meanwhile.
EM_ASYNC_JS(int, readFromPage, (char* buffer, int size), {
  const answer = await Module.kvadrix5Console.read(size);
  if (typeof answer === "number") return -answer;
  HEAPU8.set(answer.subarray(0, size), buffer);
  return Math.min(answer.length, size);
});

EM_ASYNC_JS(int, pauseForPage, (), {
  return await Module.kvadrix5Console.pause();
});

// A host that does not listen for the program's events is not told them.
EM_JS(void, tellPage, (const char* event, int size), {
  const console = Module.kvadrix5Console;
  if (console.event) console.event(UTF8ToString(event, size));
});

EM_JS(int, pageHasTerminal, (int handle), {
  return Module.kvadrix5Console.isTerminal(handle) ? 1 : 0;
});

bool isConsole(kvadrix5::os::Handle handle) {
  return handle == kvadrix5::os::kStandardInput || handle == kvadrix5::os::kStandardOutput ||
         handle == kvadrix5::os::kStandardError;
}

}  // namespace

namespace kvadrix5::os {

namespace {

// The signal number of the interruption the page reported, or 0.
int noted = 0;

// When the page last ran its events: at a read or a pause.
constexpr double kPauseInterval = 50.0;  // milliseconds
double lastPause = 0.0;

}  // namespace

void checkInterruption() {
  if (noted != 0) raiseInterrupted(FailureSite::Interrupted);
}

void pauseForInterruption() {
  if (emscripten_get_now() - lastPause >= kPauseInterval) {
    const int signal = pauseForPage();
    lastPause = emscripten_get_now();
    if (signal != 0 && noted == 0) noted = signal;
  }
  checkInterruption();
}

std::size_t readSome(Handle handle, char* buffer, std::size_t size, FailureSite site) {
  checkInterruption();
  if (handle == kStandardInput) {
    const int got = readFromPage(buffer, static_cast<int>(size));
    lastPause = emscripten_get_now();
    if (got >= 0) return static_cast<std::size_t>(got);
    noted = -got;
    raiseInterrupted(FailureSite::Interrupted);
  }
  for (;;) {
    const ssize_t got = ::read(handle, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) raiseIoError(errno, site);
  }
}

// Nothing here waits, so no interruption can come during a write.
int writeAll(Handle handle, const char* data, std::size_t size, std::size_t* written) {
  if (written != nullptr) *written = 0;
  if (isConsole(handle)) {
    const int error = writeToPage(handle, data, static_cast<int>(size));
    if (error == 0 && written != nullptr) *written = size;
    return error;
  }
  std::size_t done = 0;
  int error = 0;
  while (done < size) {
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
  if (isConsole(handle)) return 0;
  return ::close(handle) != 0 ? errno : 0;
}

std::string systemMessage(int error) { return std::strerror(error); }

std::string manualLine(std::string_view program) { return "The manual: man " + std::string(program) + "\n"; }

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int writeUtf8(Handle handle, std::string_view text) { return writeAll(handle, text.data(), text.size()); }

// A page has no pipes.
void ignoreBrokenPipe() {}

void ignoreFileSizeLimit() {}

bool isTerminal(Handle handle) { return isConsole(handle) && pageHasTerminal(handle) != 0; }

// The page turns the code page 852 bytes into Unicode itself.
void prepareConsole() {}

bool consoleClosesWithProgram() { return false; }

std::string_view helpForThisSystem() {
  return "\n"
         "Exit status: 0 after the closing words, 1 after a failure (reported on\n"
         "standard error), 2 for an unknown option or argument, 130 when Ctrl-C\n"
         "interrupted the run, the transcript kept.\n";
}

// Nothing to install: the page reports an interruption through the read.
void watchInterruptions() {}

int interruption() { return noted; }

void tellFrontEnd(std::string_view event) { tellPage(event.data(), static_cast<int>(event.size())); }

// The status a shell shows for a program that the signal ended.
void endByInterruption(int signal) { std::_Exit(128 + signal); }

}  // namespace kvadrix5::os
