// Reading a transcript back into the model of its run. The transcript is
// the file this program writes (code page 852, CR LF): its opening and
// header with the entered tableau, then each step's pivot record and rows.
// Decimal values are read as written, to the transcript's four decimals
// (decimalsKnown = 4); fractions exactly, reduced as the record holds them.
//
// Nothing is guessed: every line must be the one the program writes there.
// A file that is not a transcript, or one cut short by a failure or an
// interruption, gives the tableaux read whole before the first line that
// does not fit, and an error naming that line. The reader only reads bytes;
// it opens no file and raises no failure.
#pragma once

#include <string>
#include <string_view>

#include "record/run_record.h"

namespace kvadrix5 {

struct TranscriptReading {
  RunRecord record;     // the tableaux read whole, in the order of the run
  int tableaux = 0;     // how many: 0 (not even the entered one), 1, 1 + steps
  int errorLine = 0;    // where reading stopped, from 1; 0: the whole file was read
  std::string error;    // "line 16: ..." (UTF-8), or empty
};

TranscriptReading readTranscript(std::string_view bytes);

}  // namespace kvadrix5
