#include "io/byte_source.h"

#include <cassert>
#include <utility>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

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

}  // namespace

const char* bytesOf(const ByteSource& source) {
  return source.kind == SourceKind::Memory ? source.memory.data() : source.buffer.data();
}

bool refill(ByteSource& source) {
  if (source.ended) return false;
  if (source.kind == SourceKind::Memory) return refillFromMemory(source);
  // Nothing reads a source that was never set up or is closed: a closed
  // one has met its end.
  assert(source.kind != SourceKind::None);
  // The read may wait for the user, who must see the prompt first.
  if (source.flushBeforeRead != nullptr) flushSink(*source.flushBeforeRead);
  const std::size_t got =
      os::readSome(source.handle, source.buffer.data(), source.buffer.size(), FailureSite::SourceRead);
  if (got == 0) {
    source.ended = true;
    return false;
  }
  source.position = 0;
  source.end = got;
  return true;
}

int peekByte(ByteSource& source) {
  if (source.ended) return kEndOfInput;
  if (source.position == source.end && !refill(source)) return kEndOfInput;
  const auto c = static_cast<unsigned char>(bytesOf(source)[source.position]);
  if (c == kEndOfFileByte) {
    source.ended = true;
    return kEndOfInput;
  }
  return c;
}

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

void closeSource(ByteSource& source) {
  if (source.kind != SourceKind::File) return;
  source.ended = true;
  const os::Handle handle = std::exchange(source.handle, -1);
  source.kind = SourceKind::None;
  if (const int error = os::closeHandle(handle); error != 0) raiseIoError(error, FailureSite::SourceClose);
}

}  // namespace kvadrix5
