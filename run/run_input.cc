#include "run/run_input.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/failure.h"
#include "os/os.h"
#include "record/transcript_reader.h"
#include "run/record_reader.h"
#include "run/unusable.h"

namespace kvadrix5 {

namespace {

std::string standardInput() {
  std::string bytes;
  char buffer[1 << 16];
  try {
    while (const std::size_t got =
               os::readSome(os::kStandardInput, buffer, sizeof buffer, FailureSite::SourceRead)) {
      bytes.append(buffer, got);
    }
  } catch (const Failure& failure) {
    raiseUnusable("standard input: " + failure.message);
  }
  return bytes;
}

}  // namespace

RunInput readRunInput(std::string bytes) {
  RunInput input;
  if (bytes.empty()) raiseUnusable("empty: neither a run record nor a transcript");
  if (isRunRecord(bytes)) {
    input.run = readRunRecord(bytes);
    return input;
  }
  TranscriptReading reading = readTranscript(bytes);
  if (reading.tableaux == 0) raiseUnusable("neither a run record nor a transcript (" + reading.error + ")");
  input.run = std::move(reading.record);
  input.transcript = std::move(bytes);
  input.stoppedAt = std::move(reading.error);
  return input;
}

// A read that fails (a directory's, on POSIX systems) raises an exception
// from inside the stream buffer.
std::string readInputFile(const std::string& name) {
  if (name == "-") return standardInput();
  std::ifstream file(name, std::ios::binary);
  if (!file) raiseUnusable(name + ": cannot be opened (" + std::strerror(errno) + ")");
  try {
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.bad()) return bytes;
  } catch (const std::ios_base::failure&) {
  }
  raiseUnusable(name + ": cannot be read (" + std::strerror(errno) + ")");
}

RunInput readRunFile(const std::string& name, std::string_view program) {
  std::string bytes = readInputFile(name);
  RunInput input;
  try {
    input = readRunInput(std::move(bytes));
  } catch (const UnusableInput& unusable) {
    raiseUnusable(inputName(name) + ": " + unusable.message);
  }
  if (!input.stoppedAt.empty()) {
    const std::string line = std::string(program) + ": " + inputName(name) + ": " + input.stoppedAt +
                             "; the run is read up to its last whole tableau before it\n";
    os::writeAll(os::kStandardError, line.data(), line.size());
  }
  return input;
}

std::string inputName(const std::string& name) { return name == "-" ? "standard input" : name; }

}  // namespace kvadrix5
