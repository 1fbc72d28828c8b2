// The text format: the transcript itself, or what a transcript of a
// recorded run holds, in UTF-8.
#include <cstdint>
#include <string>

#include "core/big_integer.h"
#include "core/failure.h"
#include "core/run_options.h"
#include "core/tableau.h"
#include "export/formats.h"
#include "io/streams.h"
#include "io/text_sink.h"
#include "output/cell_text.h"
#include "output/transcript.h"
#include "text/cp852.h"
#include "text/dialog_texts.h"

namespace kvadrix5 {

namespace {

// The program's transcript writer written into a string: its standard
// output is the string, and there is nothing to read or to open.
class StringOutput final : public Streams {
 public:
  explicit StringOutput(std::string& bytes) : bytes_(bytes) {}
  std::size_t readSome(os::Handle, char*, std::size_t, FailureSite) override { return 0; }
  int writeAll(os::Handle, const char* data, std::size_t size, std::size_t* written) override {
    bytes_.append(data, size);
    if (written != nullptr) *written = size;
    return 0;
  }
  int closeHandle(os::Handle) override { return 0; }
  os::Opened openForReading(const std::string&) override { return noFile(); }
  os::Opened openForWriting(const std::string&) override { return noFile(); }
  os::Opened openForWritingAsGiven(const std::string&) override { return noFile(); }
  bool holdsSomething(const std::string&) override { return false; }
  bool namesOpenFile(const std::string&, os::Handle) override { return false; }

 private:
  static os::Opened noFile() { return {-1, "File not found"}; }
  std::string& bytes_;
};

// The dialog's labels are padded to three characters on the left.
std::string paddedLabel(const std::string& label) {
  return std::string(label.size() < 3 ? 3 - label.size() : 0, ' ') + label;
}

Tableau tableauOf(const RecordedTableau& recorded) {
  Tableau tableau;
  resetTableau(tableau);
  tableau.rowCount = recorded.rowCount;
  tableau.columnCount = recorded.columnCount;
  for (int i = 1; i <= recorded.rowCount; ++i) {
    tableau.rowLabels[i] = paddedLabel(recorded.rowLabels[static_cast<std::size_t>(i - 1)]);
    for (int j = 1; j <= recorded.columnCount; ++j) {
      const RecordedCell& cell = recorded.at(i, j);
      tableau.decimalCells[i][j] = cell.decimal;
      // A tableau's cells hold integers of any size: the reduced fraction
      // as the record has it.
      tableau.numerators[i][j] = integerOf(cell.numerator);
      tableau.denominators[i][j] = integerOf(cell.denominator);
    }
  }
  for (int j = 1; j <= recorded.columnCount; ++j) {
    tableau.columnLabels[j] = paddedLabel(recorded.columnLabels[static_cast<std::size_t>(j - 1)]);
  }
  return tableau;
}

}  // namespace

std::string transcriptAsUtf8(std::string_view transcript, bool crlf) {
  std::string utf8;
  appendCp852AsUtf8(utf8, transcript);
  if (crlf) return utf8;
  std::string lf;
  lf.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) lf += utf8[i];
  }
  return lf;
}

// The program's own header writer, from its arithmetic line on: the lines
// before it name files and a comment that a record does not hold.
std::string transcriptOfRun(const RunRecord& run) {
  std::string bytes;
  {
    StringOutput output(bytes);
    TextSink sink = consoleSink(output, os::kStandardOutput, kFileBufferSize);
    RunOptions options;
    options.dataFromFile = true;
    options.arithmeticMode = run.arithmetic;
    writeTranscriptHeader(sink, tableauOf(run.entered), options);
    for (const RecordedStep& step : run.steps) {
      writePivotRecord(sink, step.pivot.row, step.pivot.column);
      const RowTarget targets[] = {{sink, CellFormat::TranscriptValues}};
      writeTableauRows(targets, tableauOf(step.after), run.arithmetic);
    }
    flushSink(sink);
  }
  return bytes.substr(bytes.find(std::string("\r\n") + std::string(kDecimalStart)) + 2);
}

std::string withCrLf(std::string_view text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace kvadrix5
