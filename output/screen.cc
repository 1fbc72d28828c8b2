#include "output/screen.h"

#include <cmath>

#include "output/number_text.h"

namespace kvadrix5 {

namespace {

// Column numbers in fields of 2 after the given lead-in, then the rule.
void writePatternHeader(TextSink& screen, int n, std::string_view numbersLeadIn,
                        std::string_view ruleLeadIn) {
  writeText(screen, numbersLeadIn);
  for (int j = 1; j <= n; ++j) writeInteger(screen, j, 2);
  writeLine(screen);
  writeText(screen, ruleLeadIn);
  for (int j = 1; j <= n; ++j) writeText(screen, "--");
  writeLine(screen);
}

// Up to 12 columns each label follows four blanks, from 13 on three; the
// labels of columns 10 and up take one more blank after them.
void writeValuesHeader(TextSink& screen, const Tableau& tableau, int n) {
  const std::string_view before = n <= 12 ? "    " : "   ";
  writeText(screen, "   ");
  for (int j = 1; j <= n; ++j) {
    writeText(screen, before);
    writeText(screen, tableau.columnLabels[j]);
    if (j >= 10) writeChar(screen, ' ');
  }
  writeLine(screen);
  writeText(screen, "    ");
  for (int j = 1; j <= n; ++j) writeText(screen, "-------");
  writeLine(screen);
}

void writeScreenRow(TextSink& screen, const Tableau& tableau, int i, const RunOptions& options) {
  writeText(screen, tableau.rowLabels[i]);
  writeChar(screen, '|');
  const int n = shownCount(tableau.columnCount);
  char cell[kMaxCellText];
  for (int j = 1; j <= n; ++j) {
    writeText(screen, std::string_view(cell, formatScreenCell(cell, tableau, i, j, options)));
  }
  writeLine(screen);
}

// The screen row and the transcript row, piece by piece in turn: when both
// go to standard output they are one sink and the pieces interleave there.
void writeScreenAndTranscriptRow(TextSink& screen, TextSink& transcript, const Tableau& tableau,
                                 int i, const RunOptions& options) {
  const std::string_view label = tableau.rowLabels[i];
  writeText(screen, label);
  writeChar(screen, '|');
  writeText(transcript, label);
  writeChar(transcript, '|');
  const int n = shownCount(tableau.columnCount);
  char cell[kMaxCellText];
  for (int j = 1; j <= n; ++j) {
    writeText(screen, std::string_view(cell, formatScreenCell(cell, tableau, i, j, options)));
    writeText(transcript,
              std::string_view(cell, formatTranscriptCell(cell, tableau, i, j, options.arithmeticMode)));
  }
  writeLine(screen);
  writeLine(transcript);
}

}  // namespace

void showStartingTableau(TextSink& screen, const Tableau& tableau, const RunOptions& options) {
  writeLine(screen, " Az eredeti t\xA0" "bl\xA0zat :");
  writeLine(screen);
  const int n = shownCount(tableau.columnCount);
  if (options.displayMode == DisplayMode::Pattern) {
    writePatternHeader(screen, n, "   ", "    ");
  } else {
    writeValuesHeader(screen, tableau, n);
  }
  const int m = shownCount(tableau.rowCount);
  for (int i = 1; i <= m; ++i) writeScreenRow(screen, tableau, i, options);
}

void showStepTableau(TextSink& screen, const Tableau& tableau, const RunOptions& options,
                     TextSink* transcript) {
  writeText(screen, " A t\xA0" "bl\xA0zat a(z) ");
  writeInteger(screen, tableau.stepCount, 2);
  writeLine(screen, ". m\xA2" "dos\xA1t\xA0s ut\xA0n :");
  writeLine(screen);
  // The step header differs from the starting one: numbers after four
  // blanks, the rule after three blanks and a hyphen.
  if (options.displayMode == DisplayMode::Pattern) {
    writePatternHeader(screen, shownCount(tableau.columnCount), "    ", "   -");
  }
  const int m = shownCount(tableau.rowCount);
  for (int i = 1; i <= m; ++i) {
    if (transcript != nullptr) {
      writeScreenAndTranscriptRow(screen, *transcript, tableau, i, options);
    } else {
      writeScreenRow(screen, tableau, i, options);
    }
  }
}

std::size_t formatScreenCell(char* out, const Tableau& tableau, int i, int j, const RunOptions& options) {
  if (options.displayMode == DisplayMode::Pattern) {
    const bool zero = options.arithmeticMode == ArithmeticMode::Decimal
                          ? std::fabs(tableau.decimalCells[i][j]) <= zeroTolerance
                          : tableau.numerators[i][j] == 0;
    out[0] = ' ';
    out[1] = zero ? 'o' : '1';
    return 2;
  }
  return formatValueCell(out, tableau, i, j, options.arithmeticMode, 6, 2, 5);
}

std::string screenCellText(const Tableau& tableau, int i, int j, const RunOptions& options) {
  char cell[kMaxCellText];
  return std::string(cell, formatScreenCell(cell, tableau, i, j, options));
}

}  // namespace kvadrix5
