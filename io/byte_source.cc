/*
 * Turns block reads into bytes looked at one by one, with an end that stays. peekByte serves the
 * buffer and calls refill once position meets end; refill overwrites the buffer from its start, so
 * every held byte must be taken first. Once ended is set, neither reads the stream again.
 */
#include "io/byte_source.h"

#include <cassert>
#include <utility>

#include "core/failure.h"

namespace kvadrix5 {

bool refill(ByteSource& source) {
  if (source.ended) return false;
  // Nothing reads a source that was never set up or is closed: a closed
  // one has met its end.
  assert(source.stream.kind != StreamKind::None);
  // The read may wait for the user, who must see the prompt first.
  if (source.flushBeforeRead != nullptr) flushSink(*source.flushBeforeRead);
  const std::size_t got = source.stream.streams->readSome(source.stream.handle, source.buffer.data(),
                                                          source.buffer.size(), FailureSite::SourceRead);
  if (got == 0) {
    source.ended = true;
    return false;
  }
  // Set only after a read that brought bytes: if readSome raises, the buffer still counts as used
  // up.
  source.position = 0;
  source.end = got;
  return true;
}

int peekByte(ByteSource& source) {
  if (source.ended) return kEndOfInput;
  if (source.position == source.end && !refill(source)) return kEndOfInput;
  // Where char is signed, byte 255 would otherwise come out as -1, which is kEndOfInput.
  const auto c = static_cast<unsigned char>(source.buffer[source.position]);
  // position stays put, so with a, 26, b in the buffer the caller gets a, then kEndOfInput for
  // good.
  if (c == kEndOfFileByte) {
    source.ended = true;
    return kEndOfInput;
  }
  return c;
}

namespace {

ByteSource sourceOf(Stream stream, TextSink* flushBeforeRead) {
  ByteSource source;
  source.stream = std::move(stream);
  source.buffer.resize(kReadBufferSize);
  source.flushBeforeRead = flushBeforeRead;
  return source;
}

}  // namespace

ByteSource consoleSource(Streams& streams, os::Handle handle, TextSink* flushBeforeRead) {
  return sourceOf(Stream(StreamKind::Console, streams, handle), flushBeforeRead);
}

ByteSource fileSource(Streams& streams, os::Handle handle) {
  return sourceOf(Stream(StreamKind::File, streams, handle), nullptr);
}

bool hasEnded(const ByteSource& source) { return source.ended; }

void closeSource(ByteSource& source) {
  if (source.stream.kind != StreamKind::File) return;
  // Set before the close, which may raise.
  source.ended = true;
  if (const int error = closeStream(source.stream); error != 0) raiseIoError(error, FailureSite::SourceClose);
}

}  // namespace kvadrix5
