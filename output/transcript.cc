#include "output/transcript.h"

#include <algorithm>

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

int shownCount(std::int32_t count) { return std::clamp<std::int32_t>(count, 0, kMaxDim); }

void writeInteger(TextSink& sink, std::int64_t value, int width) {
  char text[kMaxNumberText];
  writeText(sink, std::string_view(text, formatInteger(text, value, width)));
}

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
  const int m = shownCount(tableau.rowCount);
  for (int i = 1; i <= m; ++i) writeTranscriptRow(transcript, tableau, i, options.arithmeticMode);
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

void writeTranscriptRow(TextSink& transcript, const Tableau& tableau, int i, ArithmeticMode mode) {
  writeText(transcript, tableau.rowLabels[i]);
  writeChar(transcript, '|');
  const int n = shownCount(tableau.columnCount);
  char cell[kMaxCellText];
  for (int j = 1; j <= n; ++j) {
    writeText(transcript, std::string_view(cell, formatTranscriptCell(cell, tableau, i, j, mode)));
  }
  writeLine(transcript);
}

std::size_t formatValueCell(char* out, const Tableau& tableau, int i, int j, ArithmeticMode mode, int width,
                            int decimals, int fractionField) {
  std::size_t length = 0;
  if (mode == ArithmeticMode::Decimal) {
    length = formatFixed(out, tableau.decimalCells[i][j], width, decimals);
  } else {
    // As stored: neither reduced nor with the sign moved.
    length = formatInteger(out, tableau.numerators[i][j], fractionField);
    out[length++] = '/';
    length += formatInteger(out + length, tableau.denominators[i][j], fractionField);
  }
  out[length++] = ' ';
  return length;
}

std::size_t formatTranscriptCell(char* out, const Tableau& tableau, int i, int j, ArithmeticMode mode) {
  return formatValueCell(out, tableau, i, j, mode, 10, 4, 6);
}

std::string transcriptCellText(const Tableau& tableau, int i, int j, ArithmeticMode mode) {
  char cell[kMaxCellText];
  return std::string(cell, formatTranscriptCell(cell, tableau, i, j, mode));
}

}  // namespace kvadrix5
