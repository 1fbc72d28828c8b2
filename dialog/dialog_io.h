// Everything a run reads and writes: standard input, the screen, the
// transcript file once it is created, the run record, and the console and
// files they go through.
#pragma once

#include <string>
#include <string_view>

#include "core/failure.h"
#include "dialog/files.h"
#include "io/streams.h"
#include "io/text_sink.h"
#include "read/console_reader.h"
#include "record/record_file.h"

namespace kvadrix5 {

// The caller owns it, so that after a failure it can still pass on what the
// screen and the transcript hold. It stays where it is set up: the input
// passes the screen on before every wait through a pointer to io.screen.
struct DialogIo {
  DialogIo() = default;
  DialogIo(const DialogIo&) = delete;
  DialogIo& operator=(const DialogIo&) = delete;

  ByteSource input;         // standard input
  TextSink screen;          // standard output
  TextSink transcriptFile;  // a named transcript file, once created
  RecordFile recordFile;    // the run record, once created
  // Told of every tableau the run shows: the record file, a test's own
  // observer, or none.
  RunObserver* observer = nullptr;
  Streams* streams = nullptr;  // every sink and source of the run, and every file it opens
  bool keyboard = false;          // a person types at the console: what cannot be taken is asked again
};

// Standard input and output of the streams, which also open every file of
// the run. keyboard: a person types the answers (a terminal, or the
// --interactive option). The streams must outlive io.
void setUpIo(DialogIo& io, Streams& streams, bool keyboard);

// Those of the process, names as typed.
void setUpStandardIo(DialogIo& io, bool keyboard);

// A transcript file just opened becomes io.transcriptFile.
void useTranscriptFile(DialogIo& io, os::Handle file);

// Creates (or empties) the run record file of the name as the command line
// gives it, and makes it the run's observer.
void createRecordFile(DialogIo& io, const std::string& name);

// The failure ending after runDialog raised: passes on what the transcript,
// the record and then the screen still hold (the rest of a write that an
// interruption cut short included), closes the files, and returns the
// report for standard error. Never raises.
std::string endAfterFailure(DialogIo& io, const Failure& failure, std::string_view moduleName);

}  // namespace kvadrix5
