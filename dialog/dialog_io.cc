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
  // The transcript first: a screen whose reader has paused cannot keep
  // it from its file.
  closeQuietly(io.transcriptFile);
  closeQuietly(io.recordFile.sink);
  flushQuietly(io.screen);
  return failureReport(failure, moduleName);
}

}  // namespace kvadrix5
