// A run as the companion programs read it: a run record or a transcript,
// told apart by the first line, from a named file or standard input.
#pragma once

#include <string>

#include "record/run_record.h"

namespace kvadrix5 {

struct RunInput {
  RunRecord run;
  std::string transcript;  // a transcript's own bytes; empty when a record was read
};

// The run of a record or a transcript (isRunRecord decides). A run that
// cannot be read raises UnusableInput.
RunInput readRunInput(std::string bytes);

// The whole of a file, or of standard input for "-"; a file that cannot be
// read raises UnusableInput naming it.
std::string readInputFile(const std::string& name);

// readRunInput of a file (or "-"), its messages naming the file.
RunInput readRunFile(const std::string& name);

// What a message calls the file: its name, or "standard input" for "-".
std::string inputName(const std::string& name);

// The whole of text on standard output; false when the writing fails.
bool writeStandardOutput(std::string_view text);

}  // namespace kvadrix5
