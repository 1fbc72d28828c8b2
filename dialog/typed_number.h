// Numbers typed at a prompt. At a keyboard a number that cannot be read is
// asked for again, so that a typo loses nothing already typed; wherever
// nobody is there to ask (answer files, data typed on a pipe), it ends the
// run as before.
#pragma once

#include <cstdint>

#include "dialog/dialog_io.h"

namespace kvadrix5 {

// Reads one number item into value; the rest of the line is left unread.
// Returns false when the prompt must be asked again: at a keyboard
// (io.keyboard) an item that is not a value skips the rest of its line and
// writes the retry line. Elsewhere such an item ends the run. When
// `retrying` (the prompt is asked again), meeting the end of input ends the
// run with "Unexpected end of input": nobody is left to type the number.
bool readTypedInteger(DialogIo& io, std::int32_t& value, bool retrying);
bool readTypedReal(DialogIo& io, double& value, bool retrying);

}  // namespace kvadrix5
