#include "output/transcript.h"

#include "output/cell_text.h"
#include "output/credit_line.h"

namespace kvadrix5 {

namespace {

void writeColumnHeader(TextSink& transcript, const Tableau& tableau) {
  const int n = shownCount(tableau.columnCount);
  writeText(transcript, "  ");
  for (int j = 1; j <= n; ++j) {
    writeText(transcript, "        ");
    writeText(transcript, tableau.columnLabels[j]);
  }
  writeLine(transcript);
  for (int j = 1; j <= n; ++j) writeText(transcript, "-----------");
  writeLine(transcript);
}

}  // namespace

void writeTranscriptOpening(TextSink& transcript, std::string_view fileName) {
  writeText(transcript, " filename: ");
  writeLine(transcript, fileName);
  writeLine(transcript, " program:  Kvadrix5");
}

void writeTranscriptHeader(TextSink& transcript, const Tableau& tableau, const RunOptions& options) {
  writeLine(transcript);
  writeLine(transcript, "VARDOLIX, MEGADOTT F\x99" "ELEMEK ALAPJAN");
  writeLine(transcript);
  writeLine(transcript, kCreditLine);
  for (int k = 0; k < 4; ++k) writeLine(transcript);
  writeLine(transcript, options.comment);
  for (int k = 0; k < 3; ++k) writeLine(transcript);

  // After keyboard entry the name is empty and the source is named instead.
  writeText(transcript, " adatfile: ");
  writeText(transcript, options.dataFileName);
  if (!options.dataFromFile) writeText(transcript, " k\x82zi beolvas\xA0s ");
  writeLine(transcript);
  writeText(transcript, " tizedest\x94rt = ");
  writeLine(transcript, options.arithmeticMode == ArithmeticMode::Decimal ? ".True." : ".False.");
  writeLine(transcript);

  writeText(transcript, " sorok \x82s oszlopok sz\xA0ma:    ");
  writeInteger(transcript, tableau.rowCount, 0);
  writeText(transcript, " ; ");
  writeInteger(transcript, tableau.columnCount, 0);
  writeLine(transcript);
  writeLine(transcript);
  writeLine(transcript, " A beolvasott m\xA0trix : ");
  writeLine(transcript);

  writeColumnHeader(transcript, tableau);
  const RowTarget targets[] = {{transcript, CellFormat::TranscriptValues}};
  writeTableauRows(targets, tableau, options.arithmeticMode);
  writeLine(transcript);
}

void writePivotRecord(TextSink& transcript, std::int32_t row, std::int32_t column) {
  writeLine(transcript);
  writeText(transcript, "A f\x94" "elem sora \x82s oszlopa: ");
  writeInteger(transcript, row, 2);
  writeText(transcript, " ,");
  writeInteger(transcript, column, 2);
  writeLine(transcript);
  writeLine(transcript);
}

}  // namespace kvadrix5
