#include "record/record_file.h"

namespace kvadrix5 {

namespace {

constexpr SinkSites kRecordSites{FailureSite::RecordWrite, FailureSite::RecordClose};

// A line that fits in the sink's buffer, as every line of a decimal run
// and of nearly every rational one does, goes out from the line's own
// bytes with its LF behind them: one write, and no copy of the line.
void writeRecordLine(RecordFile& record) {
  RecordLine& line = record.line;
  if (line.used + 1 > writeSize(record.sink)) {
    writeText(record.sink, line.text());
    writeChar(record.sink, '\n');
    flushSink(record.sink);
    return;
  }
  if (line.bytes.size() == line.used) line.bytes.resize(line.used + 1);
  line.bytes[line.used] = '\n';
  writeThrough(record.sink, {line.bytes.data(), line.used + 1});
}

}  // namespace

void RecordFile::enteredTableau(ArithmeticMode mode, const Tableau& tableau) {
  arithmetic = mode;
  writeEnteredTableauLine(line, arithmetic, tableau);
  writeRecordLine(*this);
}

void RecordFile::stepTaken(const RecordedPivot& pivot, const Tableau& after) {
  ++steps;
  writeStepLine(line, arithmetic, steps, pivot, after);
  writeRecordLine(*this);
}

RecordFile openRecordFile(Streams& streams, const std::string& name) {
  RecordFile record;
  // Named on the command line: nobody can be asked for another name.
  const os::Opened opened = streams.openForWritingAsGiven(name);
  if (!opened.failure.empty()) raiseFailure(FailureKind::InOut, opened.failure, FailureSite::RecordOpen);
  record.sink = fileSink(streams, opened.handle, kRecordBufferSize, kRecordSites);
  record.handle = opened.handle;
  return record;
}

void closeRecordFile(RecordFile& record) { closeSink(record.sink); }

}  // namespace kvadrix5
