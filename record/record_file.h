// The run record file: a RunObserver that writes every tableau the dialog
// shows as one line of record/record_line.h, ended by LF, and passes the
// line on to the file at once, so that a run cut short by a failure or an
// interruption leaves a record that is whole up to its last step. A failed
// write or close raises "I/O error <n>" at the record's own sites.
#pragma once

#include <string>

#include "io/text_sink.h"
#include "record/record_line.h"
#include "record/run_record.h"

namespace kvadrix5 {

struct RecordFile final : RunObserver {
  TextSink sink;  // None until a file is opened
  ArithmeticMode arithmetic = ArithmeticMode::Decimal;
  int steps = 0;
  RecordLine line;  // the line being written, its room kept for the next

  void enteredTableau(ArithmeticMode mode, const Tableau& tableau) override;
  void stepTaken(const RecordedPivot& pivot, const Tableau& after) override;
};

// Holds the longest line (30 × 30 cells of at most 25 characters and the
// labels), so that each line is passed on in one write.
constexpr std::size_t kRecordBufferSize = 1 << 15;

// Creates, or empties, the file named as the command line gives it. Its
// failures are those of opening a file, at the record's site.
RecordFile openRecordFile(Streams& streams, const std::string& name);

// Closes the file, reporting a failure; nothing when none is open.
void closeRecordFile(RecordFile& record);

}  // namespace kvadrix5
