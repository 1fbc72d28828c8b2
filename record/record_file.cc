#include "record/record_file.h"

namespace kvadrix5 {

namespace {

constexpr SinkSites kRecordSites{FailureSite::RecordWrite, FailureSite::RecordClose};

void writeRecordLine(RecordFile& record) {
  writeText(record.sink, record.line.text());
  writeChar(record.sink, '\n');
  flushSink(record.sink);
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
  return record;
}

void closeRecordFile(RecordFile& record) { closeSink(record.sink); }

}  // namespace kvadrix5
