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

#include <memory>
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

// Where a transcript's lines come from, in the program's own bytes: each
// line handed out without its line feed (a CR before it is kept), with
// whether a line feed ended it. nextLine gives false at the end of the
// file; atEnd tells whether a byte follows.
struct TranscriptLines {
  virtual ~TranscriptLines() = default;
  virtual bool nextLine(std::string_view& line, bool& lineFeed) = 0;
  virtual bool atEnd() = 0;
};

// The same reading one tableau at a time, holding only the tableau read
// last: next() reads the header and the entered tableau, then one step a
// call, and gives false at the end of the file or where a line does not
// fit (errorLine and error then say where, as readTranscript does).
class TranscriptStream {
 public:
  explicit TranscriptStream(TranscriptLines& lines);
  ~TranscriptStream();
  TranscriptStream(const TranscriptStream&) = delete;
  TranscriptStream& operator=(const TranscriptStream&) = delete;

  bool next();
  ArithmeticMode arithmetic() const;
  int tableaux() const;                    // read so far, as TranscriptReading counts them
  const RecordedTableau& tableau() const;  // the one read last
  const RecordedPivot& pivot() const;      // the step's that made it; none for the entered tableau
  int errorLine() const;
  const std::string& error() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kvadrix5
