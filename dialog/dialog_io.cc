/*
 * Ties a run's console, transcript and record to one Streams object. setUpIo comes first, since
 * the transcript and record functions dereference the pointer it stores.
 */
#include "dialog/dialog_io.h"

namespace kvadrix5 {

void setUpIo(DialogIo& io, Streams& streams, bool keyboard) {
  io.streams = &streams;
  io.keyboard = keyboard;
  io.screen = consoleSink(streams, os::kStandardOutput, kConsoleBufferSize);
  io.input = consoleSource(streams, os::kStandardInput, &io.screen);
}

void setUpStandardIo(DialogIo& io, bool keyboard) { setUpIo(io, systemStreams(), keyboard); }

void useTranscriptFile(DialogIo& io, os::Handle file) {
  io.transcriptFile = fileSink(*io.streams, file, kFileBufferSize);
}

void createRecordFile(DialogIo& io, const std::string& name) {
  io.recordFile = openRecordFile(*io.streams, name);
  // Set only after the file is open, so a failure raised there leaves the observer as it was.
  io.observer = &io.recordFile;
}

std::optional<OpenedFile> openedAsTheRunRecord(DialogIo& io, const std::string& name, FailureSite site) {
  // A negative handle means there is no record to clash with. An empty result lets the caller open
  // the name as usual.
  if (io.recordFile.handle < 0 || !io.streams->namesOpenFile(name, io.recordFile.handle)) return std::nullopt;
  const char* message = io.keyboard ? "File is the run record" : "File access denied";
  return OpenedFile{-1, Failure{FailureKind::InOut, message, site}};
}

std::string endAfterFailure(DialogIo& io, const Failure& failure, std::string_view moduleName) {
  // The transcript first: a screen whose reader has paused cannot keep
  // it from its file.
  closeQuietly(io.transcriptFile);
  // The quiet forms keep a second fault from replacing the failure being reported.
  closeQuietly(io.recordFile.sink);
  flushQuietly(io.screen);
  return failureReport(failure, moduleName);
}

}  // namespace kvadrix5
