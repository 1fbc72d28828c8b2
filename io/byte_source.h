// Buffered byte input from the console, a file or, in tests, memory. A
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

#include "io/text_sink.h"
#include "os/os.h"

namespace kvadrix5 {

enum class SourceKind {
  None,     // set up for nothing, or closed
  Console,  // standard input, borrowed: never closed here
  File,     // a file this source opened and closes
  Memory,   // bytes in memory, for tests and the fuzzer
};

struct ByteSource {
  ByteSource() = default;
  ByteSource(ByteSource&& other) noexcept;
  ByteSource& operator=(ByteSource&& other) noexcept;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource();

  SourceKind kind = SourceKind::None;
  os::Handle handle = -1;            // Console and File
  std::string_view memory;           // Memory: the whole input
  // buffer[position, end) holds the bytes read but not yet taken (of a
  // memory source: memory[position, end), the lines handed over so far).
  std::vector<char> buffer;
  std::size_t position = 0;
  std::size_t end = 0;
  bool ended = false;                // met the end of input; stays there
  TextSink* flushBeforeRead = nullptr;  // the screen, passed on before every wait
};

constexpr std::size_t kReadBufferSize = 1 << 16;

ByteSource consoleSource(os::Handle handle, TextSink* flushBeforeRead);
ByteSource fileSource(os::Handle handle);
// The bytes are not copied: they must outlive the source. A memory source
// stands in for the console: it hands over one line at a time.
ByteSource memorySource(std::string_view bytes, TextSink* flushBeforeRead = nullptr);

// Whether the source has already met its end (no more bytes, or byte 26).
// Never waits for input.
bool hasEnded(const ByteSource& source);

// Byte 26 (Ctrl-Z) ends the input wherever it stands.
constexpr unsigned char kEndOfFileByte = 26;

// The next byte (0..255) without taking it, or kEndOfInput once the source
// has met its end. Byte 26 is left where it is.
constexpr int kEndOfInput = -1;
int peekByte(ByteSource& source);

// Takes the byte that peekByte has just shown.
inline void takeByte(ByteSource& source) { ++source.position; }

// Fills the buffer again once every byte in it has been taken; false once
// the input has ended. For readers that scan the buffer themselves.
bool refill(ByteSource& source);

// The bytes of source.buffer (of a memory source: of its whole input).
const char* bytesOf(const ByteSource& source);

// Closes a file source's handle; the source is then None and at its end,
// so nothing closes it twice. Other sources are left as they are.
void closeSource(ByteSource& source);

}  // namespace kvadrix5
