// The dialog driver: a whole run from the banner to the closing words.
#pragma once

#include "dialog/dialog_io.h"

namespace kvadrix5 {

// The whole run; returns 0 after the closing words. A failure raises, and
// the caller ends the run with endAfterFailure (dialog/dialog_io.h).
int runDialog(DialogIo& io);

// After the run, where the console window closes with the program: asks
// for Enter and waits for a line, so that the closing words or the failure
// report can be read. Never raises: a console that fails or has ended
// lets the program end.
void waitBeforeTheWindowCloses(DialogIo& io) noexcept;

}  // namespace kvadrix5
