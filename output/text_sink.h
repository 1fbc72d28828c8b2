// Buffered byte output to a descriptor or, in tests, to a string.
// Text is held in the sink's buffer and passed on in one system call when the
// buffer is full and on every flush; a failed write raises "I/O error <n>".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvadrix5 {

struct TextSink;

// A test hook: counts the writes passed on by every sink that shares it and
// makes the failAt-th one fail as a full disk would (error 28). 0: never.
struct WriteFaults {
  std::int64_t failAt = 0;
  std::int64_t writes = 0;
  const TextSink* failed = nullptr;  // the sink whose write was made to fail
};

struct TextSink {
  int fd = -1;                    // descriptor written to; -1 writes into *memory
  std::string* memory = nullptr;
  bool ownsFd = false;            // closeSink closes fd
  std::vector<char> buffer;       // sized once when the sink is set up
  std::size_t used = 0;
  WriteFaults* faults = nullptr;
};

constexpr std::size_t kConsoleBufferSize = 1 << 16;
constexpr std::size_t kFileBufferSize = 128;

TextSink descriptorSink(int fd, std::size_t bufferSize, bool ownsFd);
TextSink memorySink(std::string& memory, std::size_t bufferSize);

void writeText(TextSink& sink, std::string_view text);
void writeChar(TextSink& sink, char c);
// text followed by CR LF.
void writeLine(TextSink& sink, std::string_view text = {});

// Passes on everything held. A sink whose write failed drops what it held,
// so a later flush never repeats the failed bytes.
void flushSink(TextSink& sink);

// Flushes, then closes the descriptor when the sink owns it.
void closeSink(TextSink& sink);

// For the failure ending: passes on what it can and never raises.
void flushQuietly(TextSink& sink) noexcept;

}  // namespace kvadrix5
