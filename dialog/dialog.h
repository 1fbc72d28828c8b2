// The dialog driver: a whole run from the banner to the closing words.
#pragma once

#include "dialog/dialog_io.h"

namespace kvadrix5 {

// The whole run; returns 0 after the closing words. A failure raises, and
// the caller ends the run with endAfterFailure (dialog/dialog_io.h).
int runDialog(DialogIo& io);

}  // namespace kvadrix5
