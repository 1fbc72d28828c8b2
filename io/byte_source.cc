/*
 * Hands out input bytes one at a time from a buffer filled by large reads, and turns both an empty
 * read and byte 26 into one lasting end. peekByte refills when position reaches end, and skipLine
 * moves over whole stretches of the same buffer. The ended flag is tested before the stream is
 * touched, so once it is set no further read is made, even with bytes left in the buffer.
 */
#include "io/byte_source.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "core/failure.h"

namespace kvadrix5 {

bool ByteSource::refill() {
  if (ended) return false;
  // Nothing reads a source that was never set up or is closed: a closed
  // one has met its end.
  assert(stream.kind != StreamKind::None);
  // The read may wait for the user, who must see the prompt first.
  if (flushBeforeRead != nullptr) flushSink(*flushBeforeRead);
  // Callers come here with position equal to end, so overwriting the buffer from its start loses
  // no untaken byte.
  const std::size_t got = stream.streams->readSome(stream.handle, buffer.data(), buffer.size(), FailureSite::SourceRead);
  if (got == 0) {
    ended = true;
    return false;
  }
  position = 0;
  end = got;
  return true;
}

int peekByte(ByteSource& source) {
  if (source.ended) return kEndOfInput;
  if (source.position == source.end && !source.refill()) return kEndOfInput;
  // Without the cast, byte 255 would come out as -1 where char is signed, the value of
  // kEndOfInput.
  const auto c = static_cast<unsigned char>(source.buffer[source.position]);
  if (c == kEndOfFileByte) {
    source.ended = true;
    return kEndOfInput;
  }
  return c;
}

void skipLine(ByteSource& source) {
  while (!source.ended) {
    if (source.position == source.end && !source.refill()) return;
    const char* base = source.buffer.data();
    const char* from = base + source.position;
    const std::size_t available = source.end - source.position;
    const auto* lineFeed = static_cast<const char*>(std::memchr(from, '\n', available));
    const std::size_t span = lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - from) : available;
    // Searched only up to the line feed: in "ab\n" followed by byte 26, the line is skipped whole
    // and the next peek meets the 26.
    const auto* endOfFile = static_cast<const char*>(std::memchr(from, kEndOfFileByte, span));
    if (endOfFile != nullptr) {
      source.position = static_cast<std::size_t>(endOfFile - base);
      source.ended = true;
      return;
    }
    if (lineFeed != nullptr) {
      source.position = static_cast<std::size_t>(lineFeed - base) + 1;
      ++source.lineFeeds;
      return;
    }
    source.position = source.end;
  }
}

ByteSource::ByteSource(Stream sourceStream, TextSink* flushFirst)
    : stream(std::move(sourceStream)), buffer(kReadBufferSize), flushBeforeRead(flushFirst) {}

ByteSource consoleSource(Streams& streams, os::Handle handle, TextSink* flushBeforeRead) {
  return ByteSource(Stream(StreamKind::Console, streams, handle), flushBeforeRead);
}

ByteSource fileSource(Streams& streams, os::Handle handle) {
  return ByteSource(Stream(StreamKind::File, streams, handle), nullptr);
}

bool hasEnded(const ByteSource& source) { return source.ended; }

std::size_t lineFeedsTaken(const ByteSource& source) { return source.lineFeeds; }

std::size_t bufferSize(const ByteSource& source) { return source.buffer.size(); }

void closeSource(ByteSource& source) {
  if (source.stream.kind != StreamKind::File) return;
  // Set before the close, which may raise, so later peeks report the end either way.
  source.ended = true;
  if (const int error = closeStream(source.stream); error != 0) raiseIoError(error, FailureSite::SourceClose);
}

}  // namespace kvadrix5
