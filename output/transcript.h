// The transcript file: a record of the run, line by line in the order the
// run writes it: the opening, the header with the entered tableau, then for
// each step its pivot record and its rows. The transcript is a TextSink: a
// file's own, or the screen's when the transcript goes to standard output.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/run_options.h"
#include "core/tableau.h"
#include "io/text_sink.h"

namespace kvadrix5 {

// Lines 1 and 2: " filename: <name>" and " program:  Kvadrix5".
void writeTranscriptOpening(TextSink& transcript, std::string_view fileName);

// Lines 3 to 24 + m: title, credit, comment, data source, arithmetic,
// dimensions, column header and rule, the entered rows, an empty line.
void writeTranscriptHeader(TextSink& transcript, const Tableau& tableau, const RunOptions& options);

// An empty line, "A föelem sora és oszlopa: " row(2) " ," column(2), an empty line.
void writePivotRecord(TextSink& transcript, std::int32_t row, std::int32_t column);

}  // namespace kvadrix5
