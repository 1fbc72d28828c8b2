#include "record/record_file.h"

#include "record/record_line.h"

namespace kvadrix5 {

namespace {

constexpr SinkSites kRecordSites{FailureSite::RecordWrite, FailureSite::RecordClose};

void writeRecordLine(RecordFile& record, const std::string& line) {
  writeText(record.sink, line);
  writeChar(record.sink, '\n');
  flushSink(record.sink);
}

}  // namespace

void RecordFile::enteredTableau(ArithmeticMode mode, const Tableau& tableau) {
  arithmetic = mode;
  writeRecordLine(*this, enteredTableauLine(arithmetic, recordedTableau(tableau, arithmetic)));
}

void RecordFile::stepTaken(const RecordedPivot& pivot, const Tableau& after) {
  ++steps;
  writeRecordLine(*this, stepLine(arithmetic, steps, RecordedStep{pivot, recordedTableau(after, arithmetic)}));
}

RecordFile openRecordFile(Streams& streams, const std::string& name) {
  RecordFile record;
  record.sink = fileSink(streams, streams.openForWritingAsGiven(name, FailureSite::RecordOpen), kRecordBufferSize,
                         kRecordSites);
  return record;
}

void closeRecordFile(RecordFile& record) { closeSink(record.sink); }

}  // namespace kvadrix5
