/*
 * Gathers output bytes in a fixed buffer and hands them on when it fills or is flushed. Text
 * enters through writeText; flushSink, flushQuietly and closeSink empty the buffer by way of
 * passOn. passOn reports an error number, which flushSink raises and flushQuietly drops. A sink
 * needs a buffer of at least one byte, since writeText advances only when there is room.
 */
#include "output/text_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

constexpr FailureSite kSiteWrite = 0x00070001;
constexpr FailureSite kSiteClose = 0x00070002;

// One write of the held bytes; returns 0 or the error number.
int passOn(TextSink& sink, const char* data, std::size_t size) {
  // Counted once per buffer passed on, not per ::write call; a forced failure outputs none of that
  // buffer.
  if (sink.faults != nullptr) {
    ++sink.faults->writes;
    if (sink.faults->writes == sink.faults->failAt) {
      sink.faults->failed = &sink;
      return ENOSPC;
    }
  }
  if (sink.fd < 0) {
    if (sink.memory != nullptr) sink.memory->append(data, size);
    return 0;
  }
  // ::write may take fewer bytes than offered, so the rest is offered again; an interrupted call
  // is repeated from the same place.
  while (size > 0) {
    const ssize_t written = ::write(sink.fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

TextSink descriptorSink(int fd, std::size_t bufferSize, bool ownsFd) {
  TextSink sink;
  sink.fd = fd;
  sink.ownsFd = ownsFd;
  sink.buffer.resize(bufferSize);
  return sink;
}

TextSink memorySink(std::string& memory, std::size_t bufferSize) {
  TextSink sink;
  sink.memory = &memory;
  sink.buffer.resize(bufferSize);
  return sink;
}

void flushSink(TextSink& sink) {
  if (sink.used == 0) return;
  const std::size_t size = sink.used;
  sink.used = 0;
  const int error = passOn(sink, sink.buffer.data(), size);
  if (error != 0) raiseIoError(error, kSiteWrite);
}

void writeText(TextSink& sink, std::string_view text) {
  while (!text.empty()) {
    // With a buffer of 128 and 120 bytes held, a text of 20 gives 8 bytes, is flushed, and leaves
    // 12 held.
    const std::size_t room = sink.buffer.size() - sink.used;
    const std::size_t take = text.size() < room ? text.size() : room;
    std::memcpy(sink.buffer.data() + sink.used, text.data(), take);
    sink.used += take;
    text.remove_prefix(take);
    if (sink.used == sink.buffer.size()) flushSink(sink);
  }
}

void writeChar(TextSink& sink, char c) { writeText(sink, std::string_view(&c, 1)); }

void writeLine(TextSink& sink, std::string_view text) {
  writeText(sink, text);
  writeText(sink, "\r\n");
}

void closeSink(TextSink& sink) {
  flushSink(sink);
  if (sink.ownsFd && sink.fd >= 0) {
    const int fd = sink.fd;
    // Forgotten before the close, so that a second closeSink cannot close a number the system has
    // since given to another file.
    sink.fd = -1;
    sink.ownsFd = false;
    if (::close(fd) != 0 && errno != EINTR) raiseIoError(errno, kSiteClose);
  }
}

void flushQuietly(TextSink& sink) noexcept {
  if (sink.used == 0) return;
  const std::size_t size = sink.used;
  sink.used = 0;
  passOn(sink, sink.buffer.data(), size);
}

}  // namespace kvadrix5
