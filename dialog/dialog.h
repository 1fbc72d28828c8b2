// The dialog driver: a whole run from the banner to the closing words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/failure.h"
#include "core/run_options.h"
#include "core/tableau.h"
#include "dialog/console_reader.h"
#include "dialog/files.h"
#include "output/text_sink.h"

namespace kvadrix5 {

// Everything a run reads and writes. The caller owns it, so that after a
// failure it can still pass on what the screen and the transcript hold.
struct DialogIo {
  ByteSource input;         // standard input
  TextSink screen;          // standard output
  TextSink transcriptFile;  // a named transcript file, once created
  FileNaming naming;
  WriteFaults* faults = nullptr;  // shared by every sink of the run
};

// Standard input and output of the process, names as typed.
void setUpStandardIo(DialogIo& io);
// The given input bytes; screen output appended to `output`; files named by
// the input confined to `scratchDirectory`.
void setUpMemoryIo(DialogIo& io, std::string_view input, std::string& output,
                   const std::string& scratchDirectory);

// The whole run; returns 0 after the closing words. A failure raises.
int runDialog(DialogIo& io);

// The failure ending after runDialog raised: passes on what the screen and
// the transcript still hold, then returns the report for standard error.
std::string endAfterFailure(DialogIo& io, const Failure& failure, std::string_view moduleName);

// The steps of a run, in the order runDialog calls them.
void askStartOptions(DialogIo& io, RunOptions& options);
void askDisplayMode(DialogIo& io, RunOptions& options);
std::pair<std::int32_t, std::int32_t> askPivot(DialogIo& io, const Tableau& tableau,
                                               ArithmeticMode mode);
bool askAnother(DialogIo& io);

}  // namespace kvadrix5
