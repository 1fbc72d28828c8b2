// kvadrix5-export's work: a run in the format and with the steps the
// options ask for.
#pragma once

#include <string>

#include "export/formats.h"
#include "run/run_input.h"

namespace kvadrix5 {

// The text the program writes. Options that the run cannot serve (steps it
// does not have, more decimals than a transcript holds) raise UnusableInput.
std::string exportRun(const RunInput& input, const ExportOptions& options);

}  // namespace kvadrix5
