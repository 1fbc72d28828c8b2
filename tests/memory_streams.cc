/*
 * Serves reads of standard input from a byte view and appends writes to standard output to a
 * string, while other handles go on to the system. Names to open or look up, except those taken as
 * given, first pass through the scratch directory mapping. Each successful open records its typed
 * name by handle until the handle is closed, so an injected write fault can report which file it
 * struck.
 */
#include "tests/memory_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kvadrix5::testing {

std::string confinedName(const std::string& scratchDirectory, const std::string& name) {
  std::string confined = name;
  // Replacing comes first, so "a/../b" is already the plain name "a_.._b" when the check for ".."
  // is made.
  std::replace(confined.begin(), confined.end(), '/', '_');
  // Without a "/" only ".." can leave the directory: it names its parent.
  // It becomes the scratch directory itself, still a directory, so opening
  // it fails as it would have.
  if (confined == "..") confined.pop_back();
  return scratchDirectory + "/" + confined;
}

MemoryStreams::MemoryStreams(std::string_view input, std::string& output, std::string scratchDirectory,
                             WriteFaults* faults)
    : input_(input), output_(output), scratchDirectory_(std::move(scratchDirectory)), faults_(faults) {}

TextSink MemoryStreams::outputSink(std::size_t bufferSize) {
  return consoleSink(*this, os::kStandardOutput, bufferSize);
}

ByteSource MemoryStreams::inputSource(TextSink* flushBeforeRead) {
  return consoleSource(*this, os::kStandardInput, flushBeforeRead);
}

std::size_t MemoryStreams::readSome(os::Handle handle, char* buffer, std::size_t size, FailureSite site) {
  if (handle != os::kStandardInput) return os::readSome(handle, buffer, size, site);
  // With "ab\ncd" and a large buffer, successive calls give 3 bytes, then 2, then 0 for the end of
  // input. A line longer than size is continued by the next call.
  const std::size_t lineFeed = input_.find('\n', inputTaken_);
  const std::size_t lineEnd = lineFeed == std::string_view::npos ? input_.size() : lineFeed + 1;
  const std::size_t got = std::min(size, lineEnd - inputTaken_);
  std::memcpy(buffer, input_.data() + inputTaken_, got);
  inputTaken_ += got;
  return got;
}

int MemoryStreams::writeAll(os::Handle handle, const char* data, std::size_t size, std::size_t* written) {
  if (written != nullptr) *written = 0;
  // Writes to every handle share this count, taken before the handle is looked at. It is 1 at the
  // first write, and equality makes just one write fail, with nothing written.
  if (faults_ != nullptr && ++faults_->writes == faults_->failAt) {
    faults_->failed = handle;
    const auto file = fileNames_.find(handle);
    faults_->failedFile = file == fileNames_.end() ? std::string() : file->second;
    return ENOSPC;
  }
  if (handle != os::kStandardOutput) return os::writeAll(handle, data, size, written);
  output_.append(data, size);
  if (written != nullptr) *written = size;
  return 0;
}

int MemoryStreams::closeHandle(os::Handle handle) {
  fileNames_.erase(handle);
  return os::closeHandle(handle);
}

std::string MemoryStreams::path(const std::string& name) const {
  return scratchDirectory_.empty() ? name : confinedName(scratchDirectory_, name);
}

os::Opened MemoryStreams::opened(os::Opened file, const std::string& name) {
  // Keeps the name as typed, not the confined path; a failed open records nothing.
  if (file.failure.empty()) fileNames_[file.handle] = name;
  return file;
}

os::Opened MemoryStreams::openForReading(const std::string& name) {
  return opened(os::openForReading(path(name)), name);
}

os::Opened MemoryStreams::openForWriting(const std::string& name) {
  return opened(os::openForWriting(path(name)), name);
}

// A name as the command line gives it is the test's own, already inside
// its scratch directory.
os::Opened MemoryStreams::openForWritingAsGiven(const std::string& name) {
  return opened(os::openForWritingAsGiven(name), name);
}

bool MemoryStreams::holdsSomething(const std::string& name) { return os::holdsSomething(path(name)); }

bool MemoryStreams::namesOpenFile(const std::string& name, os::Handle handle) {
  return os::namesOpenFile(path(name), false, handle);
}

}  // namespace kvadrix5::testing
