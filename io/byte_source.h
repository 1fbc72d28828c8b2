// Buffered byte input from the console or a file. A
// source is read byte by byte through peekByte and takeByte; the buffer is
// refilled when it runs out, and the screen is passed on before every read
// that may wait for the user.
//
// A source is move-only and says what it reads. A file source owns its
// handle: closeSource closes it and reports a failure; one that goes
// without being closed closes quietly.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "io/streams.h"
#include "io/text_sink.h"
#include "os/os.h"

namespace kvadrix5 {

constexpr std::size_t kReadBufferSize = 1 << 16;

// Byte 26 (Ctrl-Z) ends the input wherever it stands.
constexpr unsigned char kEndOfFileByte = 26;

// Move-only through its stream; a moved-from source is only destroyed or
// set up again. Its fields change only through the functions below.
class ByteSource {
 public:
  ByteSource() = default;  // set up for nothing

  friend ByteSource consoleSource(Streams& streams, os::Handle handle, TextSink* flushBeforeRead);
  friend ByteSource fileSource(Streams& streams, os::Handle handle);
  friend bool hasEnded(const ByteSource& source);
  friend int peekByte(ByteSource& source);
  friend void takeByte(ByteSource& source);
  friend void skipLine(ByteSource& source);
  friend std::size_t lineFeedsTaken(const ByteSource& source);
  friend std::size_t bufferSize(const ByteSource& source);
  friend void closeSource(ByteSource& source);

 private:
  ByteSource(Stream stream, TextSink* flushBeforeRead);
  // Fills the buffer again once every byte in it has been taken; false
  // once the input has ended.
  bool refill();

  Stream stream;  // None: set up for nothing, or closed
  // buffer[position, end) holds the bytes read but not yet taken.
  std::vector<char> buffer;
  std::size_t position = 0;
  std::size_t end = 0;
  bool ended = false;  // met the end of input; stays there
  // Line feeds taken so far: the next byte stands on line lineFeeds + 1.
  std::size_t lineFeeds = 0;
  TextSink* flushBeforeRead = nullptr;  // the screen, passed on before every wait
};

ByteSource consoleSource(Streams& streams, os::Handle handle, TextSink* flushBeforeRead);
ByteSource fileSource(Streams& streams, os::Handle handle);

// Whether the source has already met its end (no more bytes, or byte 26).
// Never waits for input.
bool hasEnded(const ByteSource& source);

// The next byte (0..255) without taking it, or kEndOfInput once the source
// has met its end. Byte 26 is left where it is.
constexpr int kEndOfInput = -1;
int peekByte(ByteSource& source);

// Takes the byte that peekByte has just shown.
inline void takeByte(ByteSource& source) {
  if (source.buffer[source.position] == '\n') ++source.lineFeeds;
  ++source.position;
}

// Takes the bytes up to and including the next line feed, or up to the end
// of the input (byte 26 is left where it is, as by peekByte). Scans the
// buffer at once, so a line of any length passes through one buffer's
// worth of memory at a time.
void skipLine(ByteSource& source);

// The line feeds taken so far: the next byte stands on line
// lineFeedsTaken + 1.
std::size_t lineFeedsTaken(const ByteSource& source);

// The size of the source's buffer, fixed when it is set up.
std::size_t bufferSize(const ByteSource& source);

// Closes a file source's handle; the source is then None and at its end,
// so nothing closes it twice. Other sources are left as they are.
void closeSource(ByteSource& source);

}  // namespace kvadrix5
