/*
 * Builds transcript lines as strings and hands finished blocks to a sink. The tables from
 * text/transcript_lines.h fix which lines appear and in what order; appendLines walks a table and
 * appendLine turns each entry into bytes, taking its values from a LineSource. The write functions
 * and the two string-returning functions share this path, so the header and the pivot records have
 * the same bytes either way. Nothing is remembered between calls, so the caller keeps the order:
 * opening, header, then one pivot record per step.
 */
#include "output/transcript.h"

#include <span>

#include "output/cell_text.h"
#include "output/number_text.h"
#include "text/dialog_texts.h"
#include "text/transcript_lines.h"

namespace kvadrix5 {

namespace {

// What the lines of a transcript are made from; each line kind reads only
// its own part.
struct LineSource {
  std::string_view fileName;
  // Null unless the caller sets it, and appendLine dereferences it unchecked: a table holding
  // Remark or DataSource needs a source with options.
  const RunOptions* options = nullptr;
  // Also unchecked; Counts, ColumnLabels and Rule need it.
  const Tableau* tableau = nullptr;
  ArithmeticMode arithmetic = ArithmeticMode::Decimal;
  std::int32_t pivotRow = 0;
  std::int32_t pivotColumn = 0;
};

void appendLine(std::string& text, TranscriptLine line, const LineSource& source) {
  switch (line) {
    case TranscriptLine::Empty:
      // Adds no text of its own; the shared line end after the switch makes the empty line.
      break;
    case TranscriptLine::FileName:
      text += kTranscriptFileNameStart;
      text += source.fileName;
      break;
    case TranscriptLine::Program:
      text += kTranscriptProgramLine;
      break;
    case TranscriptLine::Title:
      text += kTranscriptTitle;
      break;
    case TranscriptLine::Credit:
      text += kCreditLine;
      break;
    case TranscriptLine::Remark:
      text += source.options->comment;
      break;
    case TranscriptLine::DataSource:
      // After keyboard entry the name is empty and the source is named instead.
      text += kDataFileStart;
      text += source.options->dataFileName;
      if (!source.options->dataFromFile) text += kKeyboardSource;
      break;
    case TranscriptLine::Arithmetic:
      text += kDecimalStart;
      text += source.arithmetic == ArithmeticMode::Decimal ? kDecimalTrue : kDecimalFalse;
      break;
    case TranscriptLine::Counts:
      text += kCountsStart;
      text += integerText(source.tableau->rowCount);
      text += kCountsBetween;
      text += integerText(source.tableau->columnCount);
      break;
    case TranscriptLine::EnteredTitle:
      text += kEnteredTableauTitle;
      break;
    case TranscriptLine::ColumnLabels:
      text += kColumnLabelsStart;
      // Labels are read from index 1. This loop and the rule below both go by shownCount, so they
      // cover the same columns, while Counts reports the full columnCount.
      for (int j = 1; j <= shownCount(source.tableau->columnCount); ++j) {
        text += kColumnLabelGap;
        text += source.tableau->columnLabels[j];
      }
      break;
    case TranscriptLine::Rule:
      text.append(static_cast<std::size_t>(kRuleWidth * shownCount(source.tableau->columnCount)), kRuleChar);
      break;
    case TranscriptLine::PivotRecord:
      text += kPivotRecordStart;
      text += integerText(source.pivotRow, kPivotIndexField);
      text += kPivotRecordBetween;
      text += integerText(source.pivotColumn, kPivotIndexField);
      break;
  }
  // Ends each line kind, so no case may add its own line end.
  text += "\r\n";
}

void appendLines(std::string& text, std::span<const TranscriptLine> lines, const LineSource& source) {
  for (const TranscriptLine line : lines) appendLine(text, line, source);
}

std::string pivotRecordText(std::int32_t row, std::int32_t column) {
  LineSource source;
  source.pivotRow = row;
  source.pivotColumn = column;
  std::string text;
  appendLines(text, kTranscriptStepLines, source);
  return text;
}

}  // namespace

void writeTranscriptOpening(TextSink& transcript, std::string_view fileName) {
  std::string text;
  LineSource source;
  source.fileName = fileName;
  appendLines(text, kTranscriptOpening, source);
  writeText(transcript, text);
}

void writeTranscriptHeader(TextSink& transcript, const Tableau& tableau, const RunOptions& options) {
  std::string text;
  LineSource source;
  source.options = &options;
  appendLines(text, kTranscriptTitleLines, source);
  writeText(transcript, text);
  // The same function that returns these bytes to other callers, so the two cannot drift apart.
  writeText(transcript, transcriptEnteredText(tableau, options.arithmeticMode));
}

void writePivotRecord(TextSink& transcript, std::int32_t row, std::int32_t column) {
  // Writes no rows; transcriptStepText adds them to the same record, so a change to row layout
  // must keep both routes alike.
  writeText(transcript, pivotRecordText(row, column));
}

std::string transcriptEnteredText(const Tableau& entered, ArithmeticMode arithmetic) {
  LineSource source;
  source.tableau = &entered;
  source.arithmetic = arithmetic;
  std::string text;
  appendLines(text, kTranscriptShapeLines, source);
  // The rows come between two line tables, and tableauRowsText must supply its own line ends,
  // since nothing is added here.
  text += tableauRowsText(entered, arithmetic, CellFormat::TranscriptValues);
  appendLines(text, kTranscriptAfterEnteredRows, source);
  return text;
}

std::string transcriptStepText(std::int32_t row, std::int32_t column, const Tableau& after, ArithmeticMode arithmetic) {
  std::string text = pivotRecordText(row, column);
  text += tableauRowsText(after, arithmetic, CellFormat::TranscriptValues);
  return text;
}

}  // namespace kvadrix5
