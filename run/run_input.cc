#include "run/run_input.h"

#include <utility>

#include "core/failure.h"
#include "os/os.h"
#include "run/run_stream.h"
#include "run/unusable.h"
#include "text/cp852.h"

namespace kvadrix5 {

namespace {

// The system's words for an error, as the companions write them: UTF-8.
std::string reasonOf(int error) {
  std::string reason;
  appendCp852AsUtf8(reason, os::systemMessage(error));
  return reason;
}

RunInput wholeRun(RunStream stream) {
  RunInput input;
  if (stream.isTranscript()) stream.keepPassedBytes();
  input.run = runOfStream(stream);
  input.stoppedAt = stream.stoppedAt();
  if (stream.isTranscript()) {
    input.transcript = stream.passedBytes();
    std::string piece;
    while (stream.restOfFile(piece)) input.transcript += piece;
  }
  return input;
}

}  // namespace

RunRecord runOfStream(RunStream& stream, int lastStep) {
  RunRecord run;
  run.arithmetic = stream.arithmetic();
  run.decimalsKnown = stream.decimalsKnown();
  while (stream.next()) {
    if (stream.step() == 0) {
      run.entered = stream.tableau();
    } else {
      run.steps.push_back({stream.pivot(), stream.tableau()});
    }
    if (stream.step() >= lastStep) break;
  }
  return run;
}

RunInput readRunInput(std::string bytes) { return wholeRun(RunStream::ofBytes(std::move(bytes))); }

// Through the system's own names (UTF-16 on Windows), so that every name
// the command line holds opens its file.
std::string readInputFile(const std::string& name) {
  if (name == "-") {
    std::string bytes;
    try {
      char buffer[1 << 16];
      const bool console = os::isTerminal(os::kStandardInput);
      while (const std::size_t got =
                 os::readSome(os::kStandardInput, buffer, sizeof buffer, FailureSite::SourceRead)) {
        const std::size_t from = bytes.size();
        bytes.append(buffer, got);
        if (!console) continue;
        // Typed at a console, Ctrl-Z at the start of a line ends the input.
        for (std::size_t at = bytes.find('\x1A', from); at != std::string::npos; at = bytes.find('\x1A', at + 1)) {
          if (at == 0 || bytes[at - 1] == '\n') {
            bytes.resize(at);
            return bytes;
          }
        }
      }
    } catch (const Failure& failure) {
      raiseUnusable("standard input: " + failure.message);
    }
    return bytes;
  }
  os::WholeFile file = os::readFileAsGiven(name);
  if (!file.opened) raiseUnusable(name + ": cannot be opened (" + reasonOf(file.error) + ")");
  if (file.error != 0) raiseUnusable(name + ": cannot be read (" + reasonOf(file.error) + ")");
  return std::move(file.bytes);
}

RunInput readRunFile(const std::string& name, std::string_view program) {
  return wholeRun(RunStream::ofFile(name, program));
}

std::string inputName(const std::string& name) { return name == "-" ? "standard input" : name; }

}  // namespace kvadrix5
