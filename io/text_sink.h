// Buffered byte output to the console or to a file.
// Text is held in the sink's buffer and passed on in one write when the
// buffer is full and on every flush; a failed write raises "I/O error <n>".
//
// A sink is move-only and says what it writes to. A file sink owns its
// handle: closeSink closes it and reports a failure; a file or console sink
// that goes without being closed passes on what it holds and closes quietly.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "io/streams.h"
#include "os/os.h"

namespace kvadrix5 {

// Where a sink's failed write and close are reported. Every sink of the
// dialog shares the defaults; the run record has its own.
struct SinkSites {
  FailureSite write = FailureSite::SinkWrite;
  FailureSite close = FailureSite::SinkClose;
};

// Its fields change only through the functions below.
class TextSink {
 public:
  TextSink() = default;  // set up for nothing
  TextSink(TextSink&& other) noexcept;
  TextSink& operator=(TextSink&& other) noexcept;
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;
  ~TextSink();

  friend TextSink consoleSink(Streams& streams, os::Handle handle, std::size_t bufferSize);
  friend TextSink fileSink(Streams& streams, os::Handle handle, std::size_t bufferSize, SinkSites sites);
  friend bool hasStream(const TextSink& sink);
  friend std::size_t roomLeft(const TextSink& sink);
  friend std::size_t writeSize(const TextSink& sink);
  friend void writeText(TextSink& sink, std::string_view text);
  friend void writeThrough(TextSink& sink, std::string_view text);
  friend char* roomFor(TextSink& sink, std::size_t size);
  friend void holdWritten(TextSink& sink, std::size_t count);
  friend int flushReporting(TextSink& sink);
  friend void flushSink(TextSink& sink);
  friend void closeSink(TextSink& sink);
  friend void flushQuietly(TextSink& sink) noexcept;
  friend void closeQuietly(TextSink& sink) noexcept;

 private:
  TextSink(Stream stream, std::size_t bufferSize, SinkSites sites);

  Stream stream;  // None: set up for nothing, writing to it is a programming error
  // buffer[0, used) holds the bytes still to be passed on; its size, fixed
  // when the sink is set up, is when a write becomes due.
  std::vector<char> buffer;
  std::size_t used = 0;
  SinkSites sites;
};

constexpr std::size_t kConsoleBufferSize = 1 << 16;
constexpr std::size_t kFileBufferSize = 128;

TextSink consoleSink(Streams& streams, os::Handle handle, std::size_t bufferSize);
TextSink fileSink(Streams& streams, os::Handle handle, std::size_t bufferSize, SinkSites sites = {});

// Whether the sink writes to a console or a file: false when it was set up
// for nothing or is closed.
bool hasStream(const TextSink& sink);

// The bytes the sink takes before its buffer is full and passed on, and the
// size of every write of a full buffer after that: a text of n bytes
// written now is passed on at its byte roomLeft, roomLeft + writeSize, ...
// (those below n).
std::size_t roomLeft(const TextSink& sink);
std::size_t writeSize(const TextSink& sink);

void writeText(TextSink& sink, std::string_view text);
void writeChar(TextSink& sink, char c);
// text followed by CR LF.
void writeLine(TextSink& sink, std::string_view text = {});

// Passes text on at once, as writeText followed by flushSink does when the
// sink holds nothing and text fits in its buffer: the same one write and the
// same failures, an interruption keeping the bytes that did not go out
// held. But the text goes out from where it is, not copied into the buffer
// first. text is not empty and fits in the buffer.
void writeThrough(TextSink& sink, std::string_view text);

// Room for up to size bytes behind the held ones, to be written in place:
// a pointer to it when that many bytes leave the buffer short of full (so
// that holding them passes nothing on), else nullptr. What is written there
// is not held until holdWritten says so.
char* roomFor(TextSink& sink, std::size_t size);

// The next count bytes of the room are held, as if written by writeText;
// count leaves the buffer short of full.
void holdWritten(TextSink& sink, std::size_t count);

// Passes on everything held. A sink whose write failed drops what it held,
// so a later flush never repeats the failed bytes; but when an interruption
// ended the write, the bytes that did not go out stay held, for the failure
// ending to pass on. An interruption noted before the write raises an
// Interrupted failure with every byte still held.
void flushSink(TextSink& sink);

// The same, but a failed write comes back as the system's error number (0
// when everything went out) instead of raising, for whoever can still ask
// for another file; an interruption raises as there.
int flushReporting(TextSink& sink);

// Flushes, then closes a file sink's handle; the sink is None afterwards.
void closeSink(TextSink& sink);

// For the failure ending and the destructor: passes on what it can and
// never raises.
void flushQuietly(TextSink& sink) noexcept;

// Passes on what it can, then closes a file sink's handle; never raises.
void closeQuietly(TextSink& sink) noexcept;

}  // namespace kvadrix5
