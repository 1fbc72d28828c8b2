#include "io/text_sink.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

// One write of the held bytes; returns 0 or the error number.
int passOn(TextSink& sink, const char* data, std::size_t size) {
  if (sink.faults != nullptr) {
    ++sink.faults->writes;
    if (sink.faults->writes == sink.faults->failAt) {
      sink.faults->failed = &sink;
      return ENOSPC;
    }
  }
  switch (sink.kind) {
    case SinkKind::Memory:
      sink.memory->append(data, size);
      return 0;
    case SinkKind::Console:
    case SinkKind::File:
      return os::writeAll(sink.handle, data, size);
    case SinkKind::None:
      break;
  }
  return 0;
}

TextSink sinkOf(SinkKind kind, os::Handle handle, std::string* memory, std::size_t bufferSize) {
  assert(bufferSize > 0);
  TextSink sink;
  sink.kind = kind;
  sink.handle = handle;
  sink.memory = memory;
  sink.buffer.resize(bufferSize);
  return sink;
}

}  // namespace

// A default sink holds nothing, so taking over the other's closes nothing.
TextSink::TextSink(TextSink&& other) noexcept { *this = std::move(other); }

TextSink& TextSink::operator=(TextSink&& other) noexcept {
  if (this != &other) {
    if (kind != SinkKind::Memory) closeQuietly(*this);
    kind = std::exchange(other.kind, SinkKind::None);
    handle = std::exchange(other.handle, -1);
    memory = std::exchange(other.memory, nullptr);
    buffer = std::move(other.buffer);
    other.buffer.clear();
    used = std::exchange(other.used, 0);
    faults = std::exchange(other.faults, nullptr);
    sites = std::exchange(other.sites, SinkSites{});
  }
  return *this;
}

// A memory sink's string may already be gone: only the system's streams
// and files are passed on here.
TextSink::~TextSink() {
  if (kind != SinkKind::Memory) closeQuietly(*this);
}

TextSink consoleSink(os::Handle handle, std::size_t bufferSize) {
  return sinkOf(SinkKind::Console, handle, nullptr, bufferSize);
}

TextSink fileSink(os::Handle handle, std::size_t bufferSize, SinkSites sites) {
  TextSink sink = sinkOf(SinkKind::File, handle, nullptr, bufferSize);
  sink.sites = sites;
  return sink;
}

TextSink memorySink(std::string& memory, std::size_t bufferSize) {
  return sinkOf(SinkKind::Memory, -1, &memory, bufferSize);
}

void flushSink(TextSink& sink) {
  if (sink.used == 0) return;
  const std::size_t size = sink.used;
  sink.used = 0;
  const int error = passOn(sink, sink.buffer.data(), size);
  if (error == 0) return;
  if (os::interruption() != 0) raiseInterrupted(sink.sites.write);
  raiseIoError(error, sink.sites.write);
}

void writeText(TextSink& sink, std::string_view text) {
  // A sink set up for nothing has no room: the loop below would never end.
  assert(sink.kind != SinkKind::None && !sink.buffer.empty());
  while (!text.empty()) {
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
  if (sink.kind != SinkKind::File) return;
  const os::Handle handle = std::exchange(sink.handle, -1);
  sink.kind = SinkKind::None;
  if (const int error = os::closeHandle(handle); error != 0) raiseIoError(error, sink.sites.close);
}

void flushQuietly(TextSink& sink) noexcept {
  if (sink.used == 0) return;
  const std::size_t size = sink.used;
  sink.used = 0;
  passOn(sink, sink.buffer.data(), size);
}

void closeQuietly(TextSink& sink) noexcept {
  flushQuietly(sink);
  if (sink.kind != SinkKind::File) return;
  os::closeHandle(std::exchange(sink.handle, -1));
  sink.kind = SinkKind::None;
}

}  // namespace kvadrix5
