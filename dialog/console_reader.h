// Reading the console and text files: one buffered reader per source, with
// the program's rules for line ends, answers, text lines and number items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/number_item.h"
#include "output/text_sink.h"

namespace kvadrix5 {

enum class SourceKind {
  None,     // set up for nothing, or closed
  Console,  // standard input, borrowed: never closed here
  File,     // a file this source opened and closes
  Memory,   // bytes in memory, for tests and the fuzzer
};

// A move-only reader of one source. A file source owns its handle:
// closeSource closes it and reports a failure; one that goes without being
// closed closes quietly.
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

// Reads and drops everything up to and including the next line end.
void skipLine(ByteSource& source);

// The first character of the next line as typed (its byte, 0..255), then the
// rest of the line is skipped. An empty line or the end of input gives
// kNoAnswer.
constexpr int kNoAnswer = -1;
int readAnswer(ByteSource& source);

// The characters of the current line before its line end, at most maxChars
// of them; then the rest of the line is skipped.
std::string readTextLine(ByteSource& source, std::size_t maxChars);

// Number items: control characters 0..32 (not 26) are skipped across line
// ends; the end of input reads as 0. The item ends before the next control
// character, after at most 32 (integer) or 64 (real) characters, and must
// be a number of its kind (dialog/number_item.h). The rest of the line is
// not skipped.
std::int32_t readIntegerItem(ByteSource& source);
double readRealItem(ByteSource& source);

// The same items, handing back an item that is not a value instead of
// raising, for a prompt that asks again. metEnd: the end of input came
// before the item (its value is then 0).
struct TypedInteger {
  IntegerItem item;
  bool metEnd = false;
};
struct TypedReal {
  RealItem item;
  bool metEnd = false;
};
TypedInteger takeIntegerItem(ByteSource& source);
TypedReal takeRealItem(ByteSource& source);

// Closes a file source's handle; the source is then None and at its end,
// so nothing closes it twice. Other sources are left as they are.
void closeSource(ByteSource& source);

}  // namespace kvadrix5
