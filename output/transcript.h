// The transcript file: a record of the run, line by line in the order the
// run writes it (text/transcript_lines.h): the opening, the header with the
// entered tableau, then for each step its pivot record and its rows. The
// transcript is a TextSink: a file's own, or the screen's when the
// transcript goes to standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_options.h"
#include "core/tableau.h"
#include "io/text_sink.h"

namespace kvadrix5 {

// Lines 1 and 2: " filename: <name>" and " program:  Kvadrix5".
void writeTranscriptOpening(TextSink& transcript, std::string_view fileName);

// Lines 3 to 24 + m: title, credit, comment, data source, then
// transcriptEnteredText.
void writeTranscriptHeader(TextSink& transcript, const Tableau& tableau, const RunOptions& options);

// An empty line, "A föelem sora és oszlopa: " row(2) " ," column(2), an empty line.
void writePivotRecord(TextSink& transcript, std::int32_t row, std::int32_t column);

// The transcript's bytes (code page 852, CR LF) from its arithmetic line
// on: the arithmetic, dimensions, column header and rule, the entered rows
// and an empty line. Together with transcriptStepText, what the model of a
// run fixes of a transcript, one tableau at a time.
std::string transcriptEnteredText(const Tableau& entered, ArithmeticMode arithmetic);

// One step's bytes: its pivot record and the rows of the tableau after it.
std::string transcriptStepText(std::int32_t row, std::int32_t column, const Tableau& after, ArithmeticMode arithmetic);

}  // namespace kvadrix5
