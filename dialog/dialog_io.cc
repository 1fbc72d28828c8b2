#include "dialog/dialog_io.h"

namespace kvadrix5 {

namespace {

// The one place where a sink of the run is given the fault hook: every sink
// is set up through it.
TextSink& watched(DialogIo& io, TextSink& sink) {
  sink.faults = io.faults;
  return sink;
}

}  // namespace

void setUpStandardIo(DialogIo& io, bool keyboard) {
  io.faults = nullptr;
  io.keyboard = keyboard;
  io.screen = consoleSink(os::kStandardOutput, kConsoleBufferSize);
  watched(io, io.screen);
  io.input = consoleSource(os::kStandardInput, &io.screen);
  io.naming = FileNaming{};
}

void setUpMemoryIo(DialogIo& io, std::string_view input, std::string& output,
                   const std::string& scratchDirectory, MemoryIoOptions options) {
  io.faults = options.faults;
  io.keyboard = options.keyboard;
  io.screen = memorySink(output, kConsoleBufferSize);
  watched(io, io.screen);
  io.input = memorySource(input, &io.screen);
  io.naming = FileNaming{scratchDirectory};
}

void createTranscriptFile(DialogIo& io, const std::string& name) {
  io.transcriptFile = fileSink(openForWriting(io.naming, name), kFileBufferSize);
  watched(io, io.transcriptFile);
}

void createRecordFile(DialogIo& io, const std::string& name) {
  io.recordFile = openRecordFile(name);
  watched(io, io.recordFile.sink);
  io.observer = &io.recordFile;
}

ByteSource openDataFile(const DialogIo& io, const std::string& name) {
  return fileSource(openForReading(io.naming, name));
}

std::string endAfterFailure(DialogIo& io, const Failure& failure, std::string_view moduleName) {
  flushQuietly(io.screen);
  closeQuietly(io.transcriptFile);
  closeQuietly(io.recordFile.sink);
  return failureReport(failure, moduleName);
}

}  // namespace kvadrix5
