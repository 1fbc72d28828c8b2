/*
 * Forwards the calls of the Streams interface to the operating system and settles who closes a
 * handle. Ownership follows the stream's kind: only File leads to a close, and the destructor and
 * move assignment both rely on closeStream for that test. Moving from a stream or closing a file
 * leaves None behind, so a later close does nothing.
 */
#include "io/streams.h"

#include <utility>

namespace kvadrix5 {

namespace {

class SystemStreams final : public Streams {
 public:
  std::size_t readSome(os::Handle handle, char* buffer, std::size_t size, FailureSite site) override {
    return os::readSome(handle, buffer, size, site);
  }
  int writeAll(os::Handle handle, const char* data, std::size_t size, std::size_t* written) override {
    return os::writeAll(handle, data, size, written);
  }
  int closeHandle(os::Handle handle) override { return os::closeHandle(handle); }
  os::Opened openForReading(const std::string& name) override { return os::openForReading(name); }
  os::Opened openForWriting(const std::string& name) override { return os::openForWriting(name); }
  os::Opened openForWritingWithoutWaiting(const std::string& name) override {
    return os::openForWritingWithoutWaiting(name);
  }
  os::Opened openForWritingAsGiven(const std::string& name) override { return os::openForWritingAsGiven(name); }
  bool holdsSomething(const std::string& name) override { return os::holdsSomething(name); }
  bool namesOpenFile(const std::string& name, os::Handle handle) override {
    return os::namesOpenFile(name, false, handle);
  }
};

}  // namespace

Streams& systemStreams() {
  static SystemStreams streams;
  return streams;
}

Stream& Stream::operator=(Stream&& other) noexcept {
  if (this != &other) {
    // The file held until now is closed first, or its handle would leak; an error from that close
    // is dropped.
    closeStream(*this);
    kind = std::exchange(other.kind, StreamKind::None);
    streams = std::exchange(other.streams, nullptr);
    handle = std::exchange(other.handle, -1);
  }
  return *this;
}

Stream::~Stream() { closeStream(*this); }

int closeStream(Stream& stream) noexcept {
  if (stream.kind != StreamKind::File) return 0;
  // Cleared before the close, so a handle whose close fails is not tried again.
  stream.kind = StreamKind::None;
  return stream.streams->closeHandle(std::exchange(stream.handle, -1));
}

}  // namespace kvadrix5
