#include "dialog/dialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/pivot.h"
#include "core/run_options.h"
#include "core/tableau.h"
#include "dialog/entry.h"
#include "dialog/question.h"
#include "os/os.h"
#include "output/screen.h"
#include "output/transcript.h"
#include "record/run_record.h"
#include "text/dialog_texts.h"

namespace kvadrix5 {

namespace {

constexpr std::size_t kCommentLength = 200;

void writeEmptyLines(TextSink& screen, int count) {
  for (int k = 0; k < count; ++k) writeLine(screen);
}

// The transcript of the run: the named file, or the screen itself when the
// name was empty, so that both go out in the exact order of the writes.
TextSink* transcriptOf(DialogIo& io, const RunOptions& options) {
  if (!options.transcriptOn) return nullptr;
  return options.transcriptFileName.empty() ? &io.screen : &io.transcriptFile;
}

// At a keyboard a file that holds something is emptied only when the
// person agrees.
bool mayEmpty(DialogIo& io, const std::string& name) {
  if (!io.keyboard || !holdsSomething(*io.streams, name)) return true;
  writeText(io.screen, kOverwritePrompt);
  os::tellFrontEnd("asks overwrite");
  const int answer = readTypedAnswer(io);
  return answer == 'i' || answer == 'I';
}

// At a keyboard the transcript's first lines are passed on at once, so that
// a file that opens but cannot be written (a full disk, a pipe whose reader
// has gone) is found while the person can still name another, before any
// cell is typed. Such a file is closed again and refused with the system's
// words for the fault.
std::optional<os::Handle> writableAsNamed(Question& question, OpenedFile opened, const std::string& name) {
  DialogIo& io = question.io;
  const std::optional<os::Handle> file = openedAsNamed(question, std::move(opened));
  if (!file) return std::nullopt;
  useTranscriptFile(io, *file);
  writeTranscriptOpening(io.transcriptFile, name);
  if (!io.keyboard) return file;
  const int error = flushReporting(io.transcriptFile);
  if (error == 0) return file;
  closeQuietly(io.transcriptFile);
  return openedAsNamed(question, {-1, Failure{FailureKind::InOut, os::systemMessage(error), FailureSite::SinkWrite}});
}

// The transcript's name, its file created under it (an empty name: the
// screen) and its first lines written. At a keyboard the name is asked
// again instead of emptying a file without asking, or after a name that
// cannot be opened or written; and nothing waits there for the other end
// of a FIFO.
std::string askTranscriptName(DialogIo& io) {
  return askUntilAnswered(io, [&](Question& question) -> std::optional<std::string> {
    writeText(io.screen, kTranscriptNamePrompt);
    os::tellFrontEnd("asks transcript-name");
    std::optional<std::string> typed = readTypedFileName(question);
    if (!typed) return std::nullopt;
    std::string& name = *typed;
    if (name.empty()) {
      writeTranscriptOpening(io.screen, name);
      return name;
    }
    if (std::optional<OpenedFile> record = openedAsTheRunRecord(io, name, FailureSite::OpenForWriting)) {
      openedAsNamed(question, *std::move(record));  // raises, or says why and asks again
      return std::nullopt;
    }
    if (!mayEmpty(io, name)) return std::nullopt;
    OpenedFile opened =
        io.keyboard ? openForWritingWithoutWaiting(*io.streams, name) : openForWriting(*io.streams, name);
    if (!writableAsNamed(question, std::move(opened), name)) return std::nullopt;
    return name;
  });
}

void askStartOptions(DialogIo& io, RunOptions& options) {
  TextSink& screen = io.screen;
  writeLine(screen);
  writeLine(screen, kBanner);
  writeLine(screen);
  writeLine(screen, kCreditLine);
  writeEmptyLines(screen, 3);

  writeText(screen, kPrinterPrompt);
  os::tellFrontEnd("asks printer");
  options.printerWanted = readTypedAnswer(io) == 'i';
  if (options.printerWanted) {
    writeLine(screen);
    writeText(screen, kPrinterWait);
    os::tellFrontEnd("asks printer-enter");
    waitForEnter(io);
  }

  writeLine(screen);
  writeText(screen, kTranscriptPrompt);
  os::tellFrontEnd("asks transcript");
  const int transcriptAnswer = readTypedAnswer(io);
  options.transcriptOn = transcriptAnswer == 'i' || transcriptAnswer == 'I';
  if (options.transcriptOn) options.transcriptFileName = askTranscriptName(io);

  if (options.printerWanted || options.transcriptOn) {
    writeEmptyLines(screen, 2);
    writeLine(screen, kCommentPrompt);
    writeEmptyLines(screen, 2);
    os::tellFrontEnd("asks comment");
    options.comment = readTypedText(io, kCommentLength);
  }
}

void askDisplayMode(DialogIo& io, RunOptions& options) {
  writeText(io.screen, kDisplayPrompt);
  os::tellFrontEnd("asks display");
  options.displayMode = readTypedAnswer(io) == '0' ? DisplayMode::Pattern : DisplayMode::Values;
  os::tellFrontEnd(options.displayMode == DisplayMode::Pattern ? "display pattern" : "display values");
}

// A typo at a keyboard asks for both numbers again, from the empty line on.
std::pair<std::int32_t, std::int32_t> askPivot(DialogIo& io, const Tableau& tableau,
                                               ArithmeticMode mode) {
  return askUntilAnswered(io, [&](Question& question) -> std::optional<std::pair<std::int32_t, std::int32_t>> {
    writeLine(io.screen);
    writeText(io.screen, kRowPrompt);
    os::tellFrontEnd("asks pivot-row");
    const std::optional<std::int32_t> row = readTypedInteger(question);
    if (!row) return std::nullopt;
    skipLine(io.input);
    writeText(io.screen, kColumnPrompt);
    os::tellFrontEnd("asks pivot-column");
    const std::optional<std::int32_t> column = readTypedInteger(question);
    if (!column) return std::nullopt;
    skipLine(io.input);
    // Once the input has ended every further answer reads (0, 0): asking
    // again could never end.
    if (isZeroPivot(tableau, mode, *row, *column)) return refuse(question, kZeroPivot, FailureSite::PivotAtEnd);
    return std::pair{*row, *column};
  });
}

// The pivot step and its display. An observer is told of the step once the
// new tableau is shown, with the labels the pivot had before the step.
void takeStep(DialogIo& io, Tableau& tableau, const RunOptions& options, TextSink* transcript,
              std::int32_t row, std::int32_t column) {
  if (io.observer == nullptr) {
    pivotStep(tableau, options.arithmeticMode, row, column);
    showStepTableau(io.screen, tableau, options, transcript);
    return;
  }
  const RecordedPivot pivot = recordedPivot(tableau, row, column);
  pivotStep(tableau, options.arithmeticMode, row, column);
  showStepTableau(io.screen, tableau, options, transcript);
  io.observer->stepTaken(pivot, tableau);
}

bool askAnother(DialogIo& io) {
  writeLine(io.screen);
  writeText(io.screen, kAnotherPrompt);
  os::tellFrontEnd("asks another");
  return readTypedAnswer(io) != 'n';
}

}  // namespace

int runDialog(DialogIo& io) {
  RunOptions options;
  Tableau tableau;

  askStartOptions(io, options);
  resetTableau(tableau);
  buildLabels(tableau);
  enterTableau(io, tableau, options);
  askDisplayMode(io, options);

  TextSink* transcript = transcriptOf(io, options);
  if (transcript != nullptr) writeTranscriptHeader(*transcript, tableau, options);
  showStartingTableau(io.screen, tableau, options);
  if (io.observer != nullptr) io.observer->enteredTableau(options.arithmeticMode, tableau);
  tableau.stepCount = 0;

  bool another = true;
  while (another) {
    const auto [row, column] = askPivot(io, tableau, options.arithmeticMode);
    // Answers already read may hold many more steps: an interruption ends
    // the run before the next one.
    os::pauseForInterruption();
    if (transcript != nullptr) writePivotRecord(*transcript, row, column);
    takeStep(io, tableau, options, transcript, row, column);
    another = askAnother(io);
  }

  writeEmptyLines(io.screen, 2);
  writeLine(io.screen, kClosing);
  if (transcript == &io.transcriptFile) closeSink(io.transcriptFile);
  closeRecordFile(io.recordFile);
  flushSink(io.screen);
  return 0;
}

// A console whose input has ended (Ctrl-Z) still takes the Enter: the wait
// reads it through a source of its own, which has met no end.
void waitBeforeTheWindowCloses(DialogIo& io) noexcept {
  try {
    writeText(io.screen, kExitPrompt);
    os::tellFrontEnd("asks exit-enter");
    ByteSource console = consoleSource(*io.streams, os::kStandardInput, &io.screen);
    skipLine(console);  // passes the prompt on first
  } catch (const Failure&) {
  }
}

}  // namespace kvadrix5
