/*
 * Writes the parts of the transcript that come before tableau rows, and the entered rows
 * themselves through writeTableauRows. The caller keeps the order: opening, header, then one pivot
 * record ahead of each step's rows, which showStepTableau writes when it is given the transcript.
 * Nothing here flushes, so the last text stays in the sink until its buffer fills or the caller
 * flushes or closes it.
 */
#include "output/transcript.h"

#include "output/cell_text.h"
#include "text/dialog_texts.h"

namespace kvadrix5 {

namespace {

void writeColumnHeader(TextSink& transcript, const Tableau& tableau) {
  const int n = shownCount(tableau.columnCount);
  writeText(transcript, "  ");
  for (int j = 1; j <= n; ++j) {
    // Eight blanks and a label of three characters make 11, the length of the rule drawn per
    // column below.
    writeText(transcript, "        ");
    writeText(transcript, tableau.columnLabels[j]);
  }
  writeLine(transcript);
  for (int j = 1; j <= n; ++j) writeText(transcript, "-----------");
  writeLine(transcript);
}

}  // namespace

void writeTranscriptOpening(TextSink& transcript, std::string_view fileName) {
  writeText(transcript, kTranscriptFileNameStart);
  writeLine(transcript, fileName);
  writeLine(transcript, kTranscriptProgramLine);
}

void writeTranscriptHeader(TextSink& transcript, const Tableau& tableau, const RunOptions& options) {
  writeLine(transcript);
  writeLine(transcript, kTranscriptTitle);
  writeLine(transcript);
  writeLine(transcript, kCreditLine);
  for (int k = 0; k < 4; ++k) writeLine(transcript);
  writeLine(transcript, options.comment);
  for (int k = 0; k < 3; ++k) writeLine(transcript);

  // After keyboard entry the name is empty and the source is named instead.
  writeText(transcript, kDataFileStart);
  writeText(transcript, options.dataFileName);
  if (!options.dataFromFile) writeText(transcript, kKeyboardSource);
  writeLine(transcript);
  writeText(transcript, kDecimalStart);
  writeLine(transcript, options.arithmeticMode == ArithmeticMode::Decimal ? kDecimalTrue : kDecimalFalse);
  writeLine(transcript);

  writeText(transcript, kCountsStart);
  // The counts are written as the tableau holds them, whereas the column header goes through
  // shownCount.
  writeInteger(transcript, tableau.rowCount, 0);
  writeText(transcript, kCountsBetween);
  writeInteger(transcript, tableau.columnCount, 0);
  writeLine(transcript);
  writeLine(transcript);
  writeLine(transcript, kEnteredTableauTitle);
  writeLine(transcript);

  writeColumnHeader(transcript, tableau);
  // A single target, so these rows go to the transcript alone; the screen shows the entered
  // tableau separately.
  const RowTarget targets[] = {{transcript, CellFormat::TranscriptValues}};
  writeTableauRows(targets, tableau, options.arithmeticMode);
  writeLine(transcript);
}

void writePivotRecord(TextSink& transcript, std::int32_t row, std::int32_t column) {
  writeLine(transcript);
  writeText(transcript, kPivotRecordStart);
  writeInteger(transcript, row, 2);
  writeText(transcript, kPivotRecordBetween);
  writeInteger(transcript, column, 2);
  writeLine(transcript);
  writeLine(transcript);
}

}  // namespace kvadrix5
