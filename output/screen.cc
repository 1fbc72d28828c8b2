#include "output/screen.h"

#include <string_view>

#include "output/cell_text.h"
#include "text/dialog_texts.h"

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

CellFormat screenFormat(const RunOptions& options) {
  return options.displayMode == DisplayMode::Pattern ? CellFormat::Pattern : CellFormat::ScreenValues;
}

}  // namespace

void showStartingTableau(TextSink& screen, const Tableau& tableau, const RunOptions& options) {
  writeLine(screen, kStartingTableauTitle);
  writeLine(screen);
  const int n = shownCount(tableau.columnCount);
  if (options.displayMode == DisplayMode::Pattern) {
    writePatternHeader(screen, n, "   ", "    ");
  } else {
    writeValuesHeader(screen, tableau, n);
  }
  const RowTarget targets[] = {{screen, screenFormat(options)}};
  writeTableauRows(targets, tableau, options.arithmeticMode);
}

void showStepTableau(TextSink& screen, const Tableau& tableau, const RunOptions& options,
                     TextSink* transcript) {
  writeText(screen, kStepTitleStart);
  writeInteger(screen, tableau.stepCount, 2);
  writeLine(screen, kStepTitleEnd);
  writeLine(screen);
  // The step header differs from the starting one: numbers after four
  // blanks, the rule after three blanks and a hyphen.
  if (options.displayMode == DisplayMode::Pattern) {
    writePatternHeader(screen, shownCount(tableau.columnCount), "    ", "   -");
  }
  if (transcript == nullptr) {
    const RowTarget targets[] = {{screen, screenFormat(options)}};
    writeTableauRows(targets, tableau, options.arithmeticMode);
  } else {
    const RowTarget targets[] = {{screen, screenFormat(options)}, {*transcript, CellFormat::TranscriptValues}};
    writeTableauRows(targets, tableau, options.arithmeticMode);
  }
}

}  // namespace kvadrix5
