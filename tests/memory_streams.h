// The console and files of a run in process, for the tests and the fuzzer
// (no test framework here): standard input from bytes in memory, standard
// output appended to a string, files by typed names confined to a scratch
// directory, and every write counted, the chosen one failing as on a full
// disk. What it does not fake it passes on to the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "io/byte_source.h"
#include "io/streams.h"
#include "io/text_sink.h"

namespace kvadrix5::testing {

// Counts the writes passed on through the streams and makes the failAt-th
// one fail as a full disk would (error 28). 0: never.
struct WriteFaults {
  explicit WriteFaults(std::int64_t failAt = 0) : failAt(failAt) {}

  std::int64_t failAt;
  std::int64_t writes = 0;
  // Whose write was made to fail: the handle, and the name a file was
  // opened by (empty for the console).
  os::Handle failed = -1;
  std::string failedFile;
};

// The path a typed name opens inside the scratch directory: the name with
// every "/" made "_", so that no name reaches a path outside it.
std::string confinedName(const std::string& scratchDirectory, const std::string& name);

class MemoryStreams final : public Streams {
 public:
  // The input bytes are not copied: they must outlive the streams, as must
  // output and faults. An empty scratch directory: names as typed, for the
  // tests of opening files by name.
  MemoryStreams(std::string_view input, std::string& output, std::string scratchDirectory = {},
                WriteFaults* faults = nullptr);

  // A console sink on the output, a console source on the input.
  TextSink outputSink(std::size_t bufferSize);
  ByteSource inputSource(TextSink* flushBeforeRead = nullptr);

  // Standard input stands for a console: it hands over one line at a time,
  // and a source passes the screen on before each read, so a run in memory
  // writes the screen when a run at a terminal would.
  std::size_t readSome(os::Handle handle, char* buffer, std::size_t size, FailureSite site) override;
  int writeAll(os::Handle handle, const char* data, std::size_t size, std::size_t* written) override;
  int closeHandle(os::Handle handle) override;
  os::Opened openForReading(const std::string& name) override;
  os::Opened openForWriting(const std::string& name) override;
  os::Opened openForWritingAsGiven(const std::string& name) override;
  bool holdsSomething(const std::string& name) override;
  bool namesOpenFile(const std::string& name, os::Handle handle) override;

 private:
  std::string path(const std::string& name) const;
  os::Opened opened(os::Opened file, const std::string& name);

  std::string_view input_;
  std::size_t inputTaken_ = 0;
  std::string& output_;
  std::string scratchDirectory_;
  WriteFaults* faults_;
  std::map<os::Handle, std::string> fileNames_;  // the files open, by the names they were opened by
};

// A console source over bytes in memory, with the streams it reads through,
// for the tests of the reading rules: passed where a ByteSource is read.
struct MemoryInput {
  explicit MemoryInput(std::string_view bytes) : streams(bytes, output), source(streams.inputSource()) {}
  MemoryInput(const MemoryInput&) = delete;
  MemoryInput& operator=(const MemoryInput&) = delete;
  operator ByteSource&() { return source; }
  operator const ByteSource&() const { return source; }

  std::string output;  // never written: a source only reads
  MemoryStreams streams;
  ByteSource source;
};

}  // namespace kvadrix5::testing
