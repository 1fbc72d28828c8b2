// Reading the console and text files: one buffered reader per source, with
// the program's rules for line ends, answers, text lines and number items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/text_sink.h"

namespace kvadrix5 {

struct ByteSource {
  int fd = -1;                       // descriptor read from; -1 reads `memory`
  std::string_view memory;           // the whole input, for tests and the fuzzer
  bool ownsFd = false;               // closeSource closes fd
  std::vector<char> buffer;          // sized once
  std::size_t position = 0;          // next unread byte of buffer
  std::size_t end = 0;               // bytes of buffer filled (of memory: lines handed over)
  bool ended = false;                // met the end of input; stays there
  TextSink* flushBeforeRead = nullptr;  // the screen, passed on before every wait
};

constexpr std::size_t kReadBufferSize = 1 << 16;

ByteSource descriptorSource(int fd, bool ownsFd, TextSink* flushBeforeRead);
// The bytes are not copied: they must outlive the source.
ByteSource memorySource(std::string_view bytes);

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
// character; an item that is not a number of its kind raises
// "Invalid numeric input". The rest of the line is not skipped.
// A real mantissa without digits is zero with its sign: "-" and "-." read as
// -0.0, like "-0". Too large a real raises "Floating point overflow"; too
// small a one becomes a subnormal or zero of its sign.
std::int32_t readIntegerItem(ByteSource& source);
double readRealItem(ByteSource& source);

// Closes the descriptor when the source owns it; afterwards fd is -1 and
// ownsFd false, so nothing closes it twice.
void closeSource(ByteSource& source);

}  // namespace kvadrix5
