#include "dialog/console_reader.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

constexpr FailureSite kSiteRead = 0x00030001;
constexpr FailureSite kSiteClose = 0x00030004;

constexpr int kEnd = -1;
constexpr unsigned char kEndOfFileByte = 26;
constexpr std::size_t kIntegerItemLimit = 32;
constexpr std::size_t kRealItemLimit = 64;

const char* bytesOf(const ByteSource& source) {
  return source.kind == SourceKind::Memory ? source.memory.data() : source.buffer.data();
}

// A memory source stands in for a console: it hands over one line at a
// time, and the screen is passed on before each line, as before a read that
// waits for the user. So a run in memory writes the screen when a real run
// would.
bool refillFromMemory(ByteSource& source) {
  if (source.flushBeforeRead != nullptr) flushSink(*source.flushBeforeRead);
  if (source.end == source.memory.size()) {
    source.ended = true;
    return false;
  }
  const std::size_t lineFeed = source.memory.find('\n', source.end);
  source.end = lineFeed == std::string_view::npos ? source.memory.size() : lineFeed + 1;
  return true;
}

// Fills the buffer from the handle; false once the input has ended.
bool refill(ByteSource& source) {
  if (source.ended) return false;
  if (source.kind == SourceKind::Memory) return refillFromMemory(source);
  // Nothing reads a source that was never set up or is closed: a closed
  // one has met its end.
  assert(source.kind != SourceKind::None);
  // The read may wait for the user, who must see the prompt first.
  if (source.flushBeforeRead != nullptr) flushSink(*source.flushBeforeRead);
  const std::size_t got = os::readSome(source.handle, source.buffer.data(), source.buffer.size(), kSiteRead);
  if (got == 0) {
    source.ended = true;
    return false;
  }
  source.position = 0;
  source.end = got;
  return true;
}

// The next byte (0..255) without consuming it, or kEnd. Byte 26 ends the
// input and is left where it is.
int peekByte(ByteSource& source) {
  if (source.ended) return kEnd;
  if (source.position == source.end && !refill(source)) return kEnd;
  const auto c = static_cast<unsigned char>(bytesOf(source)[source.position]);
  if (c == kEndOfFileByte) {
    source.ended = true;
    return kEnd;
  }
  return c;
}

void consumeByte(ByteSource& source) { ++source.position; }

bool isControl(int c) { return c >= 0 && c <= 32; }

// A number item: the run of bytes after the skipped control bytes, at most
// `limit` of them. Empty when the input ended while skipping.
struct Item {
  char text[kRealItemLimit];
  std::size_t size = 0;
};

Item readItem(ByteSource& source, std::size_t limit) {
  Item item;
  int c = peekByte(source);
  while (isControl(c)) {
    consumeByte(source);
    c = peekByte(source);
  }
  while (c != kEnd && !isControl(c) && item.size < limit) {
    item.text[item.size++] = static_cast<char>(c);
    consumeByte(source);
    c = peekByte(source);
  }
  return item;
}

}  // namespace

// A default source holds nothing, so taking over the other's closes nothing.
ByteSource::ByteSource(ByteSource&& other) noexcept { *this = std::move(other); }

ByteSource& ByteSource::operator=(ByteSource&& other) noexcept {
  if (this != &other) {
    if (kind == SourceKind::File) os::closeHandle(handle);
    kind = std::exchange(other.kind, SourceKind::None);
    handle = std::exchange(other.handle, -1);
    memory = std::exchange(other.memory, {});
    buffer = std::move(other.buffer);
    other.buffer.clear();
    position = std::exchange(other.position, 0);
    end = std::exchange(other.end, 0);
    ended = std::exchange(other.ended, false);
    flushBeforeRead = std::exchange(other.flushBeforeRead, nullptr);
  }
  return *this;
}

ByteSource::~ByteSource() {
  if (kind == SourceKind::File) os::closeHandle(handle);
}

ByteSource consoleSource(os::Handle handle, TextSink* flushBeforeRead) {
  ByteSource source;
  source.kind = SourceKind::Console;
  source.handle = handle;
  source.buffer.resize(kReadBufferSize);
  source.flushBeforeRead = flushBeforeRead;
  return source;
}

ByteSource fileSource(os::Handle handle) {
  ByteSource source;
  source.kind = SourceKind::File;
  source.handle = handle;
  source.buffer.resize(kReadBufferSize);
  return source;
}

ByteSource memorySource(std::string_view bytes, TextSink* flushBeforeRead) {
  ByteSource source;
  source.kind = SourceKind::Memory;
  source.memory = bytes;
  source.flushBeforeRead = flushBeforeRead;
  return source;
}

bool hasEnded(const ByteSource& source) { return source.ended; }

// Scans the buffer with memchr, so a line of any length passes through one
// buffer's worth of memory at a time.
void skipLine(ByteSource& source) {
  while (!source.ended) {
    if (source.position == source.end && !refill(source)) return;
    const char* base = bytesOf(source);
    const char* from = base + source.position;
    const std::size_t available = source.end - source.position;
    const auto* lineFeed = static_cast<const char*>(std::memchr(from, '\n', available));
    const std::size_t span = lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - from)
                                                 : available;
    const auto* stop = static_cast<const char*>(std::memchr(from, kEndOfFileByte, span));
    if (stop != nullptr) {
      source.position = static_cast<std::size_t>(stop - base);
      source.ended = true;
      return;
    }
    if (lineFeed != nullptr) {
      source.position = static_cast<std::size_t>(lineFeed - base) + 1;
      return;
    }
    source.position = source.end;
  }
}

// The answer is the byte as 0..255. A CR is the answer only when no LF
// follows it: CR LF is the line end of an empty line.
int readAnswer(ByteSource& source) {
  const int c = peekByte(source);
  if (c == kEnd) return kNoAnswer;
  consumeByte(source);
  if (c == '\n') return kNoAnswer;
  if (c == '\r' && peekByte(source) == '\n') {
    consumeByte(source);
    return kNoAnswer;
  }
  skipLine(source);
  return c;
}

std::string readTextLine(ByteSource& source, std::size_t maxChars) {
  std::string text;
  while (text.size() < maxChars) {
    const int c = peekByte(source);
    if (c == kEnd || c == '\n') break;
    consumeByte(source);
    if (c == '\r' && peekByte(source) == '\n') {
      consumeByte(source);
      return text;  // the line end is already read
    }
    text += static_cast<char>(c);
  }
  skipLine(source);
  return text;
}

TypedInteger takeIntegerItem(ByteSource& source) {
  const Item item = readItem(source, kIntegerItemLimit);
  if (item.size == 0) return {IntegerItem{}, true};
  return {parseIntegerItem(std::string_view(item.text, item.size)), false};
}

TypedReal takeRealItem(ByteSource& source) {
  const Item item = readItem(source, kRealItemLimit);
  if (item.size == 0) return {RealItem{}, true};
  return {parseRealItem(std::string_view(item.text, item.size)), false};
}

std::int32_t readIntegerItem(ByteSource& source) {
  const IntegerItem item = takeIntegerItem(source).item;
  if (item.fault != ItemFault::None) raiseIntegerFault(item.fault);
  return item.value;
}

double readRealItem(ByteSource& source) {
  const RealItem item = takeRealItem(source).item;
  if (item.fault != ItemFault::None) raiseRealFault(item.fault);
  return item.value;
}

void closeSource(ByteSource& source) {
  if (source.kind != SourceKind::File) return;
  source.ended = true;
  const os::Handle handle = std::exchange(source.handle, -1);
  source.kind = SourceKind::None;
  if (const int error = os::closeHandle(handle); error != 0) raiseIoError(error, kSiteClose);
}

}  // namespace kvadrix5
