// The tableau on the screen: the starting display and the display after
// each step, in Values or Pattern mode.
#pragma once

#include <string>

#include "core/run_options.h"
#include "core/tableau.h"
#include "output/text_sink.h"
#include "output/transcript.h"

namespace kvadrix5 {

// A decimal cell of at most this magnitude shows as zero in Pattern mode.
constexpr double zeroTolerance = 1e-10;

void showStartingTableau(TextSink& screen, const Tableau& tableau, const RunOptions& options);

// The step title, the Pattern header, and the rows; when transcript is given,
// each row is also written to it, cell by cell beside the screen cell.
void showStepTableau(TextSink& screen, const Tableau& tableau, const RunOptions& options,
                     TextSink* transcript);

// Pattern: " o" or " 1". Values: 6:2 and a blank, or numerator(5) "/"
// denominator(5) and a blank. i and j lie within 0..kMaxDim.
std::string screenCellText(const Tableau& tableau, int i, int j, const RunOptions& options);

// The same text written into out (at least kMaxCellText bytes), without
// touching the heap; returns the length.
std::size_t formatScreenCell(char* out, const Tableau& tableau, int i, int j, const RunOptions& options);

}  // namespace kvadrix5
