// kvadrix5-export's work: a run in the format and with the steps the
// options ask for.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "export/formats.h"
#include "run/run_input.h"
#include "run/run_stream.h"

namespace kvadrix5 {

// The text the program writes. Options that the run cannot serve (steps it
// does not have, more decimals than a transcript holds) raise UnusableInput.
std::string exportRun(const RunInput& input, const ExportOptions& options);

// The same text written as the run is read, a piece at a time, holding the
// tableau read last and the one shown before it. A step list in ascending
// order is written as it is read, and the reading ends after the last step
// it shows; a list in another order keeps the tableaux it shows until the
// run has ended; --read-off reads the whole run first, as the assistant
// reads the steps before each tableau. Nothing is written before every step
// the list names is known to be in the run, so that a refusal leaves no
// output behind it.
void exportStream(RunStream& stream, const ExportOptions& options, const std::function<void(std::string_view)>& write);

}  // namespace kvadrix5
