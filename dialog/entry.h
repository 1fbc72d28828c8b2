// The tableau entry: data source, data file or keyboard, and the arithmetic.
#pragma once

#include <string>

#include "core/run_options.h"
#include "core/tableau.h"
#include "dialog/dialog.h"

namespace kvadrix5 {

// Sets dataFromFile, dataFileName and arithmeticMode, the dimensions and the
// cells of the block. Ends with an empty line.
void enterTableau(DialogIo& io, Tableau& tableau, RunOptions& options);

// Reads the row count, the column count and the rows of real values into the
// tableau. An empty name reads the console itself; a named file is opened
// here and closed after the last row.
void readDataFile(DialogIo& io, const std::string& fileName, Tableau& tableau);

}  // namespace kvadrix5
