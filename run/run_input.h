// A run as the companion programs read it whole: a run record or a
// transcript, told apart by the first line, from a named file or standard
// input, read through RunStream (run/run_stream.h) to its end.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "record/run_record.h"

namespace kvadrix5 {

class RunStream;

struct RunInput {
  RunRecord run;
  std::string transcript;  // a transcript's own bytes; empty when a record was read
  // Why a run was read only up to a whole tableau before its end (a run cut
  // short by a failure, an interruption or a full disk): "line 40: ...".
  std::string stoppedAt;
};

// The run of a record or a transcript (isRunRecord decides). A transcript
// may be in code page 852 or UTF-8, with CR LF or LF line ends; it is kept
// in code page 852 with CR LF. A record whose first line breaks its format,
// or a text that is neither and not even a transcript's entered tableau,
// raises UnusableInput.
RunInput readRunInput(std::string bytes);


// readRunInput of a file (or "-"), its messages naming the file. Where a
// run was read only in part, a line on standard error says so under the
// program's name.
RunInput readRunFile(const std::string& name, std::string_view program);

// The tableaux a stream hands on, up to step lastStep or to the end of the
// run, in the model of a run.
RunRecord runOfStream(RunStream& stream, int lastStep = std::numeric_limits<int>::max());

// What a message calls the file: its name, or "standard input" for "-".
std::string inputName(const std::string& name);

}  // namespace kvadrix5
