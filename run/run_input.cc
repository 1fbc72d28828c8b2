/*
 * Collects a stream's tableaux into one run held in memory, and for a transcript its whole text
 * too, even where the reading stopped early.
 */
#include "run/run_input.h"

#include <utility>

#include "run/run_stream.h"

namespace kvadrix5 {

namespace {

RunInput wholeRun(RunStream stream) {
  RunInput input;
  // Must come before runOfStream reads on, since passedBytes() is asked for the text only
  // afterwards.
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
    // Tested after storing, so lastStep itself is kept and the stream goes no further: 2 gives the
    // entered tableau and steps 1 and 2.
    if (stream.step() >= lastStep) break;
  }
  return run;
}

RunInput readRunInput(std::string bytes) { return wholeRun(RunStream::ofBytes(std::move(bytes))); }

RunInput readRunFile(const std::string& name, std::string_view program) {
  return wholeRun(RunStream::ofFile(name, program));
}

std::string inputName(const std::string& name) { return name == "-" ? "standard input" : name; }

}  // namespace kvadrix5
