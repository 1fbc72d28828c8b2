// The seam between the program's sinks and sources and what they pass
// their bytes to and from: the console and files. The program's own
// Streams are the system's (systemStreams, through os/); tests and the
// fuzzer put their own in its place (the console in memory, the files
// confined to a scratch directory, a write that fails on purpose), so the
// sinks and sources themselves know only the console and files.
//
// A Stream is one console stream or file of a Streams, move-only. It owns
// a file it opened and closes it when it goes; the console is borrowed and
// never closed here.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "core/failure.h"
#include "os/os.h"

namespace kvadrix5 {

// Each function keeps the contract of its os:: namesake.
class Streams {
 public:
  virtual std::size_t readSome(os::Handle handle, char* buffer, std::size_t size, FailureSite site) = 0;
  virtual int writeAll(os::Handle handle, const char* data, std::size_t size, std::size_t* written) = 0;
  virtual int closeHandle(os::Handle handle) = 0;
  virtual os::Opened openForReading(const std::string& name) = 0;
  virtual os::Opened openForWriting(const std::string& name) = 0;
  // Where nothing can wait, as openForWriting.
  virtual os::Opened openForWritingWithoutWaiting(const std::string& name) { return openForWriting(name); }
  virtual os::Opened openForWritingAsGiven(const std::string& name) = 0;
  virtual bool holdsSomething(const std::string& name) = 0;
  // os::namesOpenFile for a typed name.
  virtual bool namesOpenFile(const std::string& name, os::Handle handle) = 0;

 protected:
  ~Streams() = default;
};

// The operating system's console and files.
Streams& systemStreams();

enum class StreamKind {
  None,     // set up for nothing, or closed
  Console,  // a standard stream, borrowed: never closed here
  File,     // a file opened for this stream, closed by it
};

struct Stream {
  Stream() = default;
  Stream(StreamKind kind, Streams& streams, os::Handle handle)
      : kind(kind), streams(&streams), handle(handle) {}
  // A default stream holds nothing, so taking over the other's closes nothing.
  Stream(Stream&& other) noexcept { *this = std::move(other); }
  Stream& operator=(Stream&& other) noexcept;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream();

  StreamKind kind = StreamKind::None;
  Streams* streams = nullptr;  // Console and File
  os::Handle handle = -1;      // Console and File
};

// Closes a file's handle and returns 0 or the system's error number; the
// stream is None afterwards, so nothing closes it twice. A console stream
// is left as it is.
int closeStream(Stream& stream) noexcept;

}  // namespace kvadrix5
