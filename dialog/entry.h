// The tableau entry: data source, data file or keyboard, and the arithmetic.
#pragma once

#include "core/run_options.h"
#include "core/tableau.h"
#include "dialog/dialog_io.h"

namespace kvadrix5 {

// Sets dataFromFile, dataFileName and arithmeticMode, the dimensions and the
// cells of the block. Ends with an empty line.
void enterTableau(DialogIo& io, Tableau& tableau, RunOptions& options);

}  // namespace kvadrix5
