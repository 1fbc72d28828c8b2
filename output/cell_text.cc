#include "output/cell_text.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>

#include "output/number_text.h"

namespace kvadrix5 {

namespace {

// A decimal cell of at most this magnitude shows as zero in Pattern.
constexpr double kZeroTolerance = 1e-10;

// A value cell's format: a decimal at width:decimals; a fraction as its
// numerator and denominator, each in a field of fractionField around "/".
struct ValueFormat {
  int width;
  int decimals;
  int fractionField;
};

constexpr ValueFormat kScreenValues{6, 2, 5};
constexpr ValueFormat kTranscriptValues{10, 4, 6};

// The longest text of a cell with its blank, and the bytes past a text
// that its writer may overwrite.
constexpr std::size_t maxValueCell(ValueFormat format) {
  return std::max(maxFixedText(format.width, format.decimals), 2 * maxIntegerText(format.fractionField) + 1) + 1;
}
constexpr std::size_t kMaxCellText = std::max(maxValueCell(kScreenValues), maxValueCell(kTranscriptValues));
constexpr std::size_t kTextSlack = 16;

// A row's cells and its line end, with the slack of the last writer.
constexpr std::size_t kMaxRowText = kMaxDim * kMaxCellText + 2 + kTextSlack;

// How one target writes its cells. The texts of +0.0 and -0.0, which hold
// about half the cells of a tableau in its later steps, are made once.
struct CellWriter {
  CellFormat format;
  ValueFormat value;
  std::array<std::array<char, kTextSlack>, 2> zeroText;  // with the blank
  std::array<std::size_t, 2> zeroLength;
};

CellWriter cellWriter(CellFormat format) {
  CellWriter writer{format, format == CellFormat::ScreenValues ? kScreenValues : kTranscriptValues, {}, {}};
  for (const bool negative : {false, true}) {
    char text[kMaxNumberText];
    std::size_t length = formatFixed(text, negative ? -0.0 : 0.0, writer.value.width, writer.value.decimals);
    text[length++] = ' ';
    std::memcpy(writer.zeroText[negative].data(), text, std::min(length, kTextSlack));
    writer.zeroLength[negative] = length;
  }
  return writer;
}

// A decimal value's text at the writer's format with its blank, from its
// held digits made once for every target; a zero's is made already.
std::size_t writeDecimalValue(char* out, const CellWriter& writer, const FixedDigits& digits) {
  const std::size_t length = formatFixed(out, digits, writer.value.width, writer.value.decimals);
  out[length] = ' ';
  return length + 1;
}

std::size_t writeZero(char* out, const CellWriter& writer, double zero) {
  const bool negative = std::signbit(zero);
  std::memcpy(out, writer.zeroText[negative].data(), kTextSlack);
  return writer.zeroLength[negative];
}

// The text of cell (i, j) with its blank, written into out (at least
// kMaxCellText + kTextSlack bytes); returns the length.
std::size_t writeCell(char* out, const CellWriter& writer, const Tableau& tableau, int i, int j, ArithmeticMode mode) {
  if (writer.format == CellFormat::Pattern) {
    const bool zero = mode == ArithmeticMode::Decimal ? std::fabs(tableau.decimalCells[i][j]) <= kZeroTolerance
                                                      : tableau.numerators[i][j] == 0;
    out[0] = ' ';
    out[1] = zero ? 'o' : '1';
    return 2;
  }
  if (mode == ArithmeticMode::Decimal) {
    const double value = tableau.decimalCells[i][j];
    if (value == 0.0) return writeZero(out, writer, value);  // either sign
    return writeDecimalValue(out, writer, fixedDigits(value));
  }
  std::size_t length = formatInteger(out, tableau.numerators[i][j], writer.value.fractionField);
  out[length++] = '/';
  length += formatInteger(out + length, tableau.denominators[i][j], writer.value.fractionField);
  out[length++] = ' ';
  return length;
}

// One target's row: cells 1..n and the line end, piece k ending at ends[k]
// (the line end is piece n + 1). text is the sink's own room or buffer.
struct RowText {
  char* text = nullptr;
  std::array<std::size_t, kMaxDim + 2> ends{};
  std::array<char, kMaxRowText> buffer;
};

// Every target's text of row i, cell by cell, for Count targets (one or
// two, known when compiling, so that the loops over them unroll). When
// every target shows decimal values, a cell's held digits are made once
// for all of them.
template <std::size_t Count>
void composeRow(RowText* rows, const CellWriter* writers, const Tableau& tableau, int i, int n, ArithmeticMode mode) {
  bool sharedDigits = mode == ArithmeticMode::Decimal;
  for (std::size_t t = 0; t < Count; ++t) sharedDigits &= writers[t].format != CellFormat::Pattern;
  std::array<std::size_t, Count> at{};
  for (int j = 1; j <= n; ++j) {
    if (sharedDigits) {
      const double value = tableau.decimalCells[i][j];
      if (value == 0.0) {
        for (std::size_t t = 0; t < Count; ++t) at[t] += writeZero(rows[t].text + at[t], writers[t], value);
      } else {
        const FixedDigits digits = fixedDigits(value);
        for (std::size_t t = 0; t < Count; ++t) at[t] += writeDecimalValue(rows[t].text + at[t], writers[t], digits);
      }
    } else {
      for (std::size_t t = 0; t < Count; ++t) at[t] += writeCell(rows[t].text + at[t], writers[t], tableau, i, j, mode);
    }
    for (std::size_t t = 0; t < Count; ++t) rows[t].ends[static_cast<std::size_t>(j)] = at[t];
  }
  for (std::size_t t = 0; t < Count; ++t) {
    std::memcpy(rows[t].text + at[t], "\r\n", 2);
    rows[t].ends[static_cast<std::size_t>(n) + 1] = at[t] + 2;
  }
}

std::string_view piece(const RowText& row, int k) {
  const std::size_t start = k == 1 ? 0 : row.ends[static_cast<std::size_t>(k) - 1];
  return {row.text + start, row.ends[static_cast<std::size_t>(k)] - start};
}

// The screen's row, written in its own buffer, and the transcript's, written
// so that at each of the transcript's writes the screen holds exactly the
// pieces it would hold had the two taken each piece in turn: the screen's
// piece k before the transcript's. A failing transcript write therefore
// leaves on the screen what it leaves there piece by piece. The screen
// passes nothing on within the row (its room was checked).
void writeScreenAndTranscriptRow(TextSink& screen, const RowText& screenRow, TextSink& transcript,
                                 const RowText& transcriptRow, int pieces) {
  const std::size_t total = transcriptRow.ends[static_cast<std::size_t>(pieces)];
  const std::size_t block = transcript.buffer.size();
  std::size_t written = 0;        // of the transcript's row
  std::size_t screenHeld = 0;     // of the screen's row
  int k = 1;
  // The transcript passes its buffer on each time it fills: first after
  // the room it has, then after every block.
  for (std::size_t full = block - transcript.used; full <= total; full += block) {
    while (transcriptRow.ends[static_cast<std::size_t>(k)] < full) ++k;
    const std::size_t screenEnd = screenRow.ends[static_cast<std::size_t>(k)];
    holdWritten(screen, screenEnd - screenHeld);
    screenHeld = screenEnd;
    writeText(transcript, {transcriptRow.text + written, full - written});
    written = full;
  }
  holdWritten(screen, screenRow.ends[static_cast<std::size_t>(pieces)] - screenHeld);
  writeText(transcript, {transcriptRow.text + written, total - written});
}

}  // namespace

void writeInteger(TextSink& sink, std::int64_t value, int width) {
  char text[kMaxNumberText];
  writeText(sink, std::string_view(text, formatInteger(text, value, width)));
}

void writeTableauRows(std::span<const RowTarget> targets, const Tableau& tableau, ArithmeticMode mode) {
  const int m = shownCount(tableau.rowCount);
  const int n = shownCount(tableau.columnCount);
  const int pieces = n + 1;  // the cells and the line end
  std::array<CellWriter, 2> writers;
  std::array<RowText, 2> rows;
  assert(targets.size() >= 1 && targets.size() <= writers.size());
  const std::size_t count = targets.size();
  for (std::size_t t = 0; t < count; ++t) writers[t] = cellWriter(targets[t].format);
  // One target, or the screen and a transcript of its own: the first
  // target's row goes straight into its buffer when it has room for it.
  const bool inPlace = count == 1 || &targets[0].sink != &targets[1].sink;
  for (int i = 1; i <= m; ++i) {
    for (std::size_t t = 0; t < count; ++t) {
      writeText(targets[t].sink, tableau.rowLabels[i]);
      writeChar(targets[t].sink, '|');
    }
    char* const room = inPlace ? roomFor(targets[0].sink, kMaxRowText) : nullptr;
    for (std::size_t t = 0; t < count; ++t) rows[t].text = rows[t].buffer.data();
    if (room != nullptr) rows[0].text = room;
    if (count == 1) {
      composeRow<1>(rows.data(), writers.data(), tableau, i, n, mode);
    } else {
      composeRow<2>(rows.data(), writers.data(), tableau, i, n, mode);
    }
    if (room != nullptr && count == 1) {
      holdWritten(targets[0].sink, rows[0].ends[static_cast<std::size_t>(pieces)]);
    } else if (room != nullptr) {
      writeScreenAndTranscriptRow(targets[0].sink, rows[0], targets[1].sink, rows[1], pieces);
    } else if (count == 1) {
      writeText(targets[0].sink, {rows[0].text, rows[0].ends[static_cast<std::size_t>(pieces)]});
    } else {
      // Each piece in turn on every target, as the order above requires.
      for (int k = 1; k <= pieces; ++k) {
        for (std::size_t t = 0; t < count; ++t) writeText(targets[t].sink, piece(rows[t], k));
      }
    }
  }
}

std::string cellText(const Tableau& tableau, int i, int j, ArithmeticMode mode, CellFormat format) {
  char cell[kMaxCellText + kTextSlack];
  return std::string(cell, writeCell(cell, cellWriter(format), tableau, i, j, mode));
}

}  // namespace kvadrix5
