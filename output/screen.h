// The tableau on the screen: the starting display and the display after
// each step, in Values or Pattern mode.
#pragma once

#include "core/run_options.h"
#include "core/tableau.h"
#include "io/text_sink.h"

namespace kvadrix5 {

void showStartingTableau(TextSink& screen, const Tableau& tableau, const RunOptions& options);

// The step title, the Pattern header, and the rows; when transcript is given,
// each row is also written to it, cell by cell beside the screen cell.
void showStepTableau(TextSink& screen, const Tableau& tableau, const RunOptions& options,
                     TextSink* transcript);

}  // namespace kvadrix5
