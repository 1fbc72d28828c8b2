#include "output/cell_text.h"

#include <cmath>

#include "output/number_text.h"

namespace kvadrix5 {

namespace {

// A decimal cell of at most this magnitude shows as zero in Pattern.
constexpr double kZeroTolerance = 1e-10;

// Room for the text of any one cell with its blank: a fraction is two
// integer texts, each written into a room of its own size.
constexpr std::size_t kMaxCellText = 2 * kMaxNumberText + 2;

// A decimal at width:decimals, or the fraction with numerator and
// denominator each in a field of fractionField around "/"; then a blank.
std::size_t formatValueCell(char* out, const Tableau& tableau, int i, int j, ArithmeticMode mode, int width,
                            int decimals, int fractionField) {
  std::size_t length = 0;
  if (mode == ArithmeticMode::Decimal) {
    length = formatFixed(out, tableau.decimalCells[i][j], width, decimals);
  } else {
    length = formatInteger(out, tableau.numerators[i][j], fractionField);
    out[length++] = '/';
    length += formatInteger(out + length, tableau.denominators[i][j], fractionField);
  }
  out[length++] = ' ';
  return length;
}

// The cell's text written into out (at least kMaxCellText bytes), without
// touching the heap; returns the length.
std::size_t formatCell(char* out, const Tableau& tableau, int i, int j, ArithmeticMode mode,
                       CellFormat format) {
  if (format == CellFormat::Pattern) {
    const bool zero = mode == ArithmeticMode::Decimal ? std::fabs(tableau.decimalCells[i][j]) <= kZeroTolerance
                                                      : tableau.numerators[i][j] == 0;
    out[0] = ' ';
    out[1] = zero ? 'o' : '1';
    return 2;
  }
  if (format == CellFormat::ScreenValues) return formatValueCell(out, tableau, i, j, mode, 6, 2, 5);
  return formatValueCell(out, tableau, i, j, mode, 10, 4, 6);
}

}  // namespace

void writeInteger(TextSink& sink, std::int64_t value, int width) {
  char text[kMaxNumberText];
  writeText(sink, std::string_view(text, formatInteger(text, value, width)));
}

void writeTableauRows(std::span<const RowTarget> targets, const Tableau& tableau, ArithmeticMode mode) {
  const int m = shownCount(tableau.rowCount);
  const int n = shownCount(tableau.columnCount);
  char cell[kMaxCellText];
  for (int i = 1; i <= m; ++i) {
    for (const RowTarget& target : targets) {
      writeText(target.sink, tableau.rowLabels[i]);
      writeChar(target.sink, '|');
    }
    for (int j = 1; j <= n; ++j) {
      for (const RowTarget& target : targets) {
        writeText(target.sink, std::string_view(cell, formatCell(cell, tableau, i, j, mode, target.format)));
      }
    }
    for (const RowTarget& target : targets) writeLine(target.sink);
  }
}

std::string cellText(const Tableau& tableau, int i, int j, ArithmeticMode mode, CellFormat format) {
  char cell[kMaxCellText];
  return std::string(cell, formatCell(cell, tableau, i, j, mode, format));
}

}  // namespace kvadrix5
