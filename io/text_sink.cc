#include "io/text_sink.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

// One write of the held bytes; returns 0 or the error number, with the
// count of bytes that went out.
int passOn(const Stream& stream, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  if (stream.kind == StreamKind::None) return 0;
  return stream.streams->writeAll(stream.handle, data, size, &written);
}

}  // namespace

TextSink::TextSink(Stream sinkStream, std::size_t bufferSize, SinkSites sinkSites)
    : stream(std::move(sinkStream)), buffer(bufferSize), sites(sinkSites) {
  assert(bufferSize > 0);
}

// A default sink holds nothing, so taking over the other's passes nothing on.
TextSink::TextSink(TextSink&& other) noexcept { *this = std::move(other); }

TextSink& TextSink::operator=(TextSink&& other) noexcept {
  if (this != &other) {
    flushQuietly(*this);
    stream = std::move(other.stream);
    buffer = std::move(other.buffer);
    other.buffer.clear();
    used = std::exchange(other.used, 0);
    sites = std::exchange(other.sites, SinkSites{});
  }
  return *this;
}

// The stream closes itself after.
TextSink::~TextSink() { flushQuietly(*this); }

TextSink consoleSink(Streams& streams, os::Handle handle, std::size_t bufferSize) {
  return TextSink(Stream(StreamKind::Console, streams, handle), bufferSize, SinkSites{});
}

TextSink fileSink(Streams& streams, os::Handle handle, std::size_t bufferSize, SinkSites sites) {
  return TextSink(Stream(StreamKind::File, streams, handle), bufferSize, sites);
}

bool hasStream(const TextSink& sink) { return sink.stream.kind != StreamKind::None; }

std::size_t roomLeft(const TextSink& sink) { return sink.buffer.size() - sink.used; }

std::size_t writeSize(const TextSink& sink) { return sink.buffer.size(); }

int flushReporting(TextSink& sink) {
  if (sink.used == 0) return 0;
  os::checkInterruption();
  std::size_t written = 0;
  const int error = passOn(sink.stream, sink.buffer.data(), sink.used, written);
  if (error == 0) {
    sink.used = 0;
    return 0;
  }
  if (os::interruption() != 0) {
    // The bytes the interruption kept from going out stay held, for the
    // failure ending to pass on.
    std::memmove(sink.buffer.data(), sink.buffer.data() + written, sink.used - written);
    sink.used -= written;
    os::checkInterruption();
  }
  sink.used = 0;
  return error;
}

void flushSink(TextSink& sink) {
  if (const int error = flushReporting(sink); error != 0) raiseIoError(error, sink.sites.write);
}

void writeText(TextSink& sink, std::string_view text) {
  // A sink set up for nothing has no room: the loop below would never end.
  assert(sink.stream.kind != StreamKind::None && !sink.buffer.empty());
  while (!text.empty()) {
    const std::size_t room = sink.buffer.size() - sink.used;
    const std::size_t take = text.size() < room ? text.size() : room;
    std::memcpy(sink.buffer.data() + sink.used, text.data(), take);
    sink.used += take;
    text.remove_prefix(take);
    if (sink.used == sink.buffer.size()) flushSink(sink);
  }
}

void writeThrough(TextSink& sink, std::string_view text) {
  assert(sink.stream.kind != StreamKind::None && !text.empty() && text.size() <= sink.buffer.size());
  flushSink(sink);
  // What an interruption keeps from going out stays held, as flushReporting
  // keeps it: all of it when the interruption came before the write.
  const auto holdFrom = [&](std::size_t written) {
    std::memcpy(sink.buffer.data(), text.data() + written, text.size() - written);
    sink.used = text.size() - written;
    os::checkInterruption();
  };
  if (os::interruption() != 0) holdFrom(0);
  std::size_t written = 0;
  const int error = passOn(sink.stream, text.data(), text.size(), written);
  if (error == 0) return;
  if (os::interruption() != 0) holdFrom(written);
  raiseIoError(error, sink.sites.write);
}

char* roomFor(TextSink& sink, std::size_t size) {
  assert(sink.stream.kind != StreamKind::None && !sink.buffer.empty());
  return size < sink.buffer.size() - sink.used ? sink.buffer.data() + sink.used : nullptr;
}

void holdWritten(TextSink& sink, std::size_t count) {
  assert(count < sink.buffer.size() - sink.used);
  sink.used += count;
}

void writeChar(TextSink& sink, char c) { writeText(sink, std::string_view(&c, 1)); }

void writeLine(TextSink& sink, std::string_view text) {
  writeText(sink, text);
  writeText(sink, "\r\n");
}

void closeSink(TextSink& sink) {
  flushSink(sink);
  if (const int error = closeStream(sink.stream); error != 0) raiseIoError(error, sink.sites.close);
}

void flushQuietly(TextSink& sink) noexcept {
  if (sink.used == 0) return;
  const std::size_t size = sink.used;
  sink.used = 0;
  std::size_t written = 0;
  passOn(sink.stream, sink.buffer.data(), size, written);
}

void closeQuietly(TextSink& sink) noexcept {
  flushQuietly(sink);
  closeStream(sink.stream);
}

}  // namespace kvadrix5
