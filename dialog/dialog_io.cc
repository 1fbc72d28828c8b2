#include "dialog/dialog_io.h"

namespace kvadrix5 {

void setUpIo(DialogIo& io, Streams& streams, bool keyboard) {
  io.streams = &streams;
  io.keyboard = keyboard;
  io.screen = consoleSink(streams, os::kStandardOutput, kConsoleBufferSize);
  io.input = consoleSource(streams, os::kStandardInput, &io.screen);
}

void setUpStandardIo(DialogIo& io, bool keyboard) { setUpIo(io, systemStreams(), keyboard); }

void createTranscriptFile(DialogIo& io, const std::string& name) {
  io.transcriptFile = fileSink(*io.streams, openForWriting(*io.streams, name), kFileBufferSize);
}

void createRecordFile(DialogIo& io, const std::string& name) {
  io.recordFile = openRecordFile(*io.streams, name);
  io.observer = &io.recordFile;
}

ByteSource openDataFile(const DialogIo& io, const std::string& name) {
  return fileSource(*io.streams, openForReading(*io.streams, name));
}

std::string endAfterFailure(DialogIo& io, const Failure& failure, std::string_view moduleName) {
  flushQuietly(io.screen);
  closeQuietly(io.transcriptFile);
  closeQuietly(io.recordFile.sink);
  return failureReport(failure, moduleName);
}

}  // namespace kvadrix5
