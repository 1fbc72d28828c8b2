#include "dialog/dialog.h"

#include <cstdint>
#include <utility>

#include "core/pivot.h"
#include "core/run_options.h"
#include "core/tableau.h"
#include "dialog/entry.h"
#include "dialog/typed_number.h"
#include "output/credit_line.h"
#include "output/screen.h"
#include "output/transcript.h"

namespace kvadrix5 {

namespace {

constexpr std::size_t kCommentLength = 200;

// Code page 852 texts of the dialog. A literal is split where a letter that
// is also a hexadecimal digit follows an escape.
constexpr std::string_view kBanner =
    " VARDOLIX V\x90GREHAJTASA, MEGADOTT F\x99" "ELEM ALAPJAN ";
constexpr std::string_view kPrinterPrompt = "K\x82r nyomtat\xA2t ? (i/n) ";
constexpr std::string_view kPrinterWait =
    " Kapcsolja be a nyomtat\xA2t,majd nyomja le az ENTER billenty\x81t";
constexpr std::string_view kTranscriptPrompt =
    "K\xA1v\xA0nja a sz\xA0m\xA1t\xA0sokat file-ba \xA1rni ? (i/n) ";
constexpr std::string_view kTranscriptNamePrompt = "   K\x82rem, adja meg az output file nev\x82t : ";
constexpr std::string_view kCommentPrompt = " Megjegyz\x82s (max.200 karakter) : ";
constexpr std::string_view kDisplayPrompt =
    " A k\x82perny\x94re az eredm\x82nyeket vagy csak 01-et \xA1rjunk ? (e/0) ";
constexpr std::string_view kRowPrompt = "Adja meg a f\x94" "elem sor\xA0t ";
constexpr std::string_view kColumnPrompt = "               oszlop\xA0t ";
constexpr std::string_view kZeroPivot = " F\x99" "ELEM NEM LEHET NULLA ! ";
constexpr std::string_view kAnotherPrompt =
    " K\x82r \xA3jabb b\xA0zistranszform\xA0" "ci\xA2t? (y/n) ";
constexpr std::string_view kClosing = " K\x94sz\x94n\x94m a munk\xA0t! ";

void writeEmptyLines(TextSink& screen, int count) {
  for (int k = 0; k < count; ++k) writeLine(screen);
}

// The transcript of the run: the named file, or the screen itself when the
// name was empty, so that both go out in the exact order of the writes.
TextSink* transcriptOf(DialogIo& io, const RunOptions& options) {
  if (!options.transcriptOn) return nullptr;
  return options.transcriptFileName.empty() ? &io.screen : &io.transcriptFile;
}

void createTranscript(DialogIo& io, const RunOptions& options) {
  if (!options.transcriptFileName.empty()) createTranscriptFile(io, options.transcriptFileName);
}

void askStartOptions(DialogIo& io, RunOptions& options) {
  TextSink& screen = io.screen;
  writeLine(screen);
  writeLine(screen, kBanner);
  writeLine(screen);
  writeLine(screen, kCreditLine);
  writeEmptyLines(screen, 3);

  writeText(screen, kPrinterPrompt);
  options.printerWanted = readAnswer(io.input) == 'i';
  if (options.printerWanted) {
    writeLine(screen);
    writeText(screen, kPrinterWait);
    skipLine(io.input);
  }

  writeLine(screen);
  writeText(screen, kTranscriptPrompt);
  const int transcriptAnswer = readAnswer(io.input);
  options.transcriptOn = transcriptAnswer == 'i' || transcriptAnswer == 'I';
  if (options.transcriptOn) {
    writeText(screen, kTranscriptNamePrompt);
    options.transcriptFileName = readTextLine(io.input, kFileNameLength);
    createTranscript(io, options);
    writeTranscriptOpening(*transcriptOf(io, options), options.transcriptFileName);
  }

  if (options.printerWanted || options.transcriptOn) {
    writeEmptyLines(screen, 2);
    writeLine(screen, kCommentPrompt);
    writeEmptyLines(screen, 2);
    options.comment = readTextLine(io.input, kCommentLength);
  }
}

void askDisplayMode(DialogIo& io, RunOptions& options) {
  writeText(io.screen, kDisplayPrompt);
  options.displayMode = readAnswer(io.input) == '0' ? DisplayMode::Pattern : DisplayMode::Values;
}

// A typo at a keyboard asks for both numbers again, from the empty line on.
std::pair<std::int32_t, std::int32_t> askPivot(DialogIo& io, const Tableau& tableau,
                                               ArithmeticMode mode) {
  // Cell (0, 0) is always zero, so the prompt runs at least once.
  std::int32_t row = 0;
  std::int32_t column = 0;
  bool retrying = false;
  while (isZeroPivot(tableau, mode, row, column)) {
    writeLine(io.screen);
    writeText(io.screen, kRowPrompt);
    std::int32_t typedRow = 0;
    std::int32_t typedColumn = 0;
    retrying = !readTypedInteger(io, typedRow, retrying);
    if (retrying) continue;
    skipLine(io.input);
    writeText(io.screen, kColumnPrompt);
    retrying = !readTypedInteger(io, typedColumn, retrying);
    if (retrying) continue;
    skipLine(io.input);
    row = typedRow;
    column = typedColumn;
    if (isZeroPivot(tableau, mode, row, column)) {
      // Once the input has ended every further answer reads (0, 0): asking
      // again could never end.
      if (hasEnded(io.input)) {
        raiseFailure(FailureKind::EndOfInput, "Unexpected end of input", FailureSite::PivotAtEnd);
      }
      writeLine(io.screen, kZeroPivot);
    }
  }
  return {row, column};
}

bool askAnother(DialogIo& io) {
  writeLine(io.screen);
  writeText(io.screen, kAnotherPrompt);
  return readAnswer(io.input) != 'n';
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
  tableau.stepCount = 0;

  bool another = true;
  while (another) {
    const auto [row, column] = askPivot(io, tableau, options.arithmeticMode);
    if (transcript != nullptr) writePivotRecord(*transcript, row, column);
    pivotStep(tableau, options.arithmeticMode, row, column);
    showStepTableau(io.screen, tableau, options, transcript);
    another = askAnother(io);
  }

  writeEmptyLines(io.screen, 2);
  writeLine(io.screen, kClosing);
  if (transcript == &io.transcriptFile) closeSink(io.transcriptFile);
  flushSink(io.screen);
  return 0;
}

}  // namespace kvadrix5
