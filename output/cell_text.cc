#include "output/cell_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "output/number_text.h"
#include "text/transcript_lines.h"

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
constexpr ValueFormat kTranscriptValues{kTranscriptDecimalField, kTranscriptDecimalPlaces, kTranscriptFractionField};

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
    text[length++] = kCellEnd;
    std::memcpy(writer.zeroText[negative].data(), text, std::min(length, kTextSlack));
    writer.zeroLength[negative] = length;
  }
  return writer;
}

// A decimal value's text at the writer's format with its blank, from its
// held digits made once for every target; a zero's is made already.
std::size_t writeDecimalValue(char* out, const CellWriter& writer, const FixedDigits& digits) {
  const std::size_t length = formatFixed(out, digits, writer.value.width, writer.value.decimals);
  out[length] = kCellEnd;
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
  // A big cell's row is written by writeWideRow, below.
  assert(tableau.numerators[i][j].isSmall() && tableau.denominators[i][j].isSmall());
  std::size_t length = formatInteger(out, tableau.numerators[i][j].small(), writer.value.fractionField);
  out[length++] = kFractionBar;
  length += formatInteger(out + length, tableau.denominators[i][j].small(), writer.value.fractionField);
  out[length++] = kCellEnd;
  return length;
}

// A row label of up to this length goes into the row's own text.
constexpr std::size_t kMaxLabelInRow = 16;

// One target's row: the label and bar, cells 1..n and the line end, piece
// k ending at ends[k] (the label and bar are piece 0, the line end piece
// n + 1). text is the sink's own room or the buffer.
struct RowText {
  char* text = nullptr;
  std::array<std::size_t, kMaxDim + 2> ends{};
  std::array<char, kMaxLabelInRow + 1 + kMaxRowText> buffer;
};

// Piece 0: the label and bar when labelInRow, else nothing; returns where
// the cells start.
std::size_t startRow(RowText& row, const std::string& label, bool labelInRow) {
  std::size_t at = 0;
  if (labelInRow) {
    std::memcpy(row.text, label.data(), label.size());
    row.text[label.size()] = kRowBar;
    at = label.size() + 1;
  }
  row.ends[0] = at;
  return at;
}

void endRow(RowText& row, std::size_t at, int n) {
  std::memcpy(row.text + at, "\r\n", 2);
  row.ends[static_cast<std::size_t>(n) + 1] = at + 2;
}

// Every target's text of row i, for Count targets (one or two, known when
// compiling, so that the loops over them unroll), piece 0 holding the
// label and bar when labelInRow. When every target shows decimal values, a
// cell's held digits are made once for all of them.
template <std::size_t Count>
void composeRow(RowText* rows, const CellWriter* writers, const Tableau& tableau, int i, int n, ArithmeticMode mode,
                bool labelInRow) {
  std::array<std::size_t, Count> at{};
  for (std::size_t t = 0; t < Count; ++t) at[t] = startRow(rows[t], tableau.rowLabels[i], labelInRow);
  bool sharedDigits = mode == ArithmeticMode::Decimal;
  for (std::size_t t = 0; t < Count; ++t) sharedDigits &= writers[t].format != CellFormat::Pattern;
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
  for (std::size_t t = 0; t < Count; ++t) endRow(rows[t], at[t], n);
}

// The screen's and the transcript's rows of the program's own formats:
// the label and bar, then cell j's two texts (with their blanks) made at
// once by writeCells(j, screen, transcript), which returns their lengths.
template <typename WriteCells>
[[gnu::always_inline]] inline void composeProgramRows(RowText* rows, const Tableau& tableau, int i, int n,
                                                      bool labelInRow, WriteCells writeCells) {
  std::size_t screen = startRow(rows[0], tableau.rowLabels[i], labelInRow);
  std::size_t transcript = startRow(rows[1], tableau.rowLabels[i], labelInRow);
  for (int j = 1; j <= n; ++j) {
    const auto [screenLength, transcriptLength] = writeCells(j, rows[0].text + screen, rows[1].text + transcript);
    screen += screenLength;
    transcript += transcriptLength;
    rows[0].ends[static_cast<std::size_t>(j)] = screen;
    rows[1].ends[static_cast<std::size_t>(j)] = transcript;
  }
  endRow(rows[0], screen, n);
  endRow(rows[1], transcript, n);
}

using CellLengths = std::pair<std::size_t, std::size_t>;

// A decimal cell's texts at 6:2 and 10:4, its digits found once for both.
void composeDecimalRows(RowText* rows, const CellWriter* writers, const Tableau& tableau, int i, int n,
                        bool labelInRow) {
  static_assert(kScreenValues.decimals == 2 && kTranscriptValues.decimals == 4);
  const auto& cells = tableau.decimalCells[i];
  composeProgramRows(rows, tableau, i, n, labelInRow, [&](int j, char* screen, char* transcript) {
    const double value = cells[j];
    if (value == 0.0) return CellLengths{writeZero(screen, writers[0], value), writeZero(transcript, writers[1], value)};
    std::size_t screenLength = 0;
    std::size_t transcriptLength = 0;
    formatFixedAtTwoAndFour(value, screen, screenLength, kScreenValues.width, transcript, transcriptLength,
                            kTranscriptValues.width);
    screen[screenLength] = kCellEnd;
    transcript[transcriptLength] = kCellEnd;
    return CellLengths{screenLength + 1, transcriptLength + 1};
  });
}

// A fraction cell's texts in fields of 5 and 6: when numerator and
// denominator are both below 100 in magnitude, as nearly every cell of a
// table is, each text is its fields' last three characters put in place
// behind blanks, the "/" and the closing blank in the same words.
void composeFractionRows(RowText* rows, const CellWriter* writers, const Tableau& tableau, int i, int n,
                         bool labelInRow) {
  using number_text_detail::kSignedUnits;
  static_assert(kScreenValues.fractionField == 5 && kTranscriptValues.fractionField == 6);
  const auto& numerators = tableau.numerators[i];
  const auto& denominators = tableau.denominators[i];
  composeProgramRows(rows, tableau, i, n, labelInRow, [&](int j, char* screen, char* transcript) {
    const std::int64_t numerator = numerators[j].small();
    const std::int64_t denominator = denominators[j].small();
    // A big integer's small() lies beyond 32 bits: not below 100.
    if (std::endian::native == std::endian::little && numerator > -100 && numerator < 100 && denominator > -100 &&
        denominator < 100) [[likely]] {
      const std::uint32_t over =
          kSignedUnits[numerator < 0][numerator < 0 ? -numerator : numerator] | std::uint32_t{kFractionBar} << 24;
      const std::uint32_t under =
          kSignedUnits[denominator < 0][denominator < 0 ? -denominator : denominator] | std::uint32_t{kCellEnd} << 24;
      std::memcpy(screen, "                ", 16);
      std::memcpy(screen + 2, &over, 4);
      std::memcpy(screen + 8, &under, 4);
      std::memcpy(transcript, "                ", 16);
      std::memcpy(transcript + 3, &over, 4);
      std::memcpy(transcript + 10, &under, 4);
      return CellLengths{12, 14};
    }
    return CellLengths{writeCell(screen, writers[0], tableau, i, j, ArithmeticMode::Rational),
                       writeCell(transcript, writers[1], tableau, i, j, ArithmeticMode::Rational)};
  });
}

std::string_view piece(const RowText& row, int k) {
  const std::size_t start = k == 0 ? 0 : row.ends[static_cast<std::size_t>(k) - 1];
  return {row.text + start, row.ends[static_cast<std::size_t>(k)] - start};
}

// The screen's row, written in its own buffer, and the transcript's, written
// so that at each of the transcript's writes the screen holds exactly the
// pieces it would hold had the two taken each piece in turn: the screen's
// piece k before the transcript's. A failing transcript write therefore
// leaves on the screen what it leaves there piece by piece. The screen
// passes nothing on within the row (its room was checked). last: the
// index of the line end.
void writeScreenAndTranscriptRow(TextSink& screen, const RowText& screenRow, TextSink& transcript,
                                 const RowText& transcriptRow, int last) {
  const std::size_t total = transcriptRow.ends[static_cast<std::size_t>(last)];
  const std::size_t block = writeSize(transcript);
  std::size_t written = 0;     // of the transcript's row
  std::size_t screenHeld = 0;  // of the screen's row
  int k = 0;
  // The transcript passes its buffer on each time it fills: first after
  // the room it has, then after every block.
  for (std::size_t full = roomLeft(transcript); full <= total; full += block) {
    while (transcriptRow.ends[static_cast<std::size_t>(k)] < full) ++k;
    const std::size_t screenEnd = screenRow.ends[static_cast<std::size_t>(k)];
    holdWritten(screen, screenEnd - screenHeld);
    screenHeld = screenEnd;
    writeText(transcript, {transcriptRow.text + written, full - written});
    written = full;
  }
  holdWritten(screen, screenRow.ends[static_cast<std::size_t>(last)] - screenHeld);
  writeText(transcript, {transcriptRow.text + written, total - written});
}

// Whether a cell of row i holds an integer beyond 64 bits, whose text the
// row's fixed room cannot hold.
bool hasWideCell(const Tableau& tableau, int i, int n, ArithmeticMode mode) {
  if (mode != ArithmeticMode::Rational) return false;
  bool wide = false;
  for (int j = 1; j <= n; ++j) wide |= !tableau.numerators[i][j].isSmall() | !tableau.denominators[i][j].isSmall();
  return wide;
}

// text with blanks on the left up to width.
std::string inField(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string cellString(const CellWriter& writer, const Tableau& tableau, int i, int j, ArithmeticMode mode) {
  const Integer& numerator = tableau.numerators[i][j];
  const Integer& denominator = tableau.denominators[i][j];
  if (writer.format != CellFormat::Pattern && mode == ArithmeticMode::Rational &&
      (!numerator.isSmall() || !denominator.isSmall())) {
    return inField(numerator.text(), writer.value.fractionField) + kFractionBar +
           inField(denominator.text(), writer.value.fractionField) + kCellEnd;
  }
  char cell[kMaxCellText + kTextSlack];
  return std::string(cell, writeCell(cell, writer, tableau, i, j, mode));
}

// A row of a cell too wide for the fixed room: every piece made as a
// string, each written on every target in turn, in the order of the rows
// above.
void writeWideRow(std::span<const RowTarget> targets, const CellWriter* writers, const Tableau& tableau, int i, int n,
                  ArithmeticMode mode) {
  for (const RowTarget& target : targets) {
    writeText(target.sink, tableau.rowLabels[i]);
    writeChar(target.sink, kRowBar);
  }
  for (int j = 1; j <= n; ++j) {
    for (std::size_t t = 0; t < targets.size(); ++t) {
      writeText(targets[t].sink, cellString(writers[t], tableau, i, j, mode));
    }
  }
  for (const RowTarget& target : targets) writeText(target.sink, "\r\n");
}

}  // namespace

void writeInteger(TextSink& sink, std::int64_t value, int width) {
  char text[kMaxNumberText];
  writeText(sink, std::string_view(text, formatInteger(text, value, width)));
}

void writeTableauRows(std::span<const RowTarget> targets, const Tableau& tableau, ArithmeticMode mode) {
  const int m = shownCount(tableau.rowCount);
  const int n = shownCount(tableau.columnCount);
  const int last = n + 1;  // the line end's piece
  std::array<CellWriter, 2> writers;
  std::array<RowText, 2> rows;
  assert(targets.size() >= 1 && targets.size() <= writers.size());
  const std::size_t count = targets.size();
  for (std::size_t t = 0; t < count; ++t) writers[t] = cellWriter(targets[t].format);
  const bool programValues = count == 2 && targets[0].format == CellFormat::ScreenValues &&
                             targets[1].format == CellFormat::TranscriptValues;
  // One target, or the screen and a transcript of its own: the first
  // target's row goes straight into its buffer when it has room for it.
  const bool inPlace = count == 1 || &targets[0].sink != &targets[1].sink;
  for (int i = 1; i <= m; ++i) {
    if (hasWideCell(tableau, i, n, mode)) {
      writeWideRow(targets, writers.data(), tableau, i, n, mode);
      continue;
    }
    // A label too long for the row's room (none the program makes) is
    // written on its own, each target's in turn, as a piece of its own.
    const bool labelInRow = tableau.rowLabels[i].size() <= kMaxLabelInRow;
    if (!labelInRow) {
      for (std::size_t t = 0; t < count; ++t) {
        writeText(targets[t].sink, tableau.rowLabels[i]);
        writeChar(targets[t].sink, kRowBar);
      }
    }
    char* const room = inPlace ? roomFor(targets[0].sink, kMaxLabelInRow + 1 + kMaxRowText) : nullptr;
    for (std::size_t t = 0; t < count; ++t) rows[t].text = rows[t].buffer.data();
    if (room != nullptr) rows[0].text = room;
    if (programValues && mode == ArithmeticMode::Decimal) {
      composeDecimalRows(rows.data(), writers.data(), tableau, i, n, labelInRow);
    } else if (programValues) {
      composeFractionRows(rows.data(), writers.data(), tableau, i, n, labelInRow);
    } else if (count == 1) {
      composeRow<1>(rows.data(), writers.data(), tableau, i, n, mode, labelInRow);
    } else {
      composeRow<2>(rows.data(), writers.data(), tableau, i, n, mode, labelInRow);
    }
    if (room != nullptr && count == 1) {
      holdWritten(targets[0].sink, rows[0].ends[static_cast<std::size_t>(last)]);
    } else if (room != nullptr) {
      writeScreenAndTranscriptRow(targets[0].sink, rows[0], targets[1].sink, rows[1], last);
    } else if (count == 1) {
      writeText(targets[0].sink, {rows[0].text, rows[0].ends[static_cast<std::size_t>(last)]});
    } else {
      // Each piece in turn on every target, as the order above requires.
      for (int k = 0; k <= last; ++k) {
        for (std::size_t t = 0; t < count; ++t) writeText(targets[t].sink, piece(rows[t], k));
      }
    }
  }
}

std::string tableauRowsText(const Tableau& tableau, ArithmeticMode mode, CellFormat format) {
  const int m = shownCount(tableau.rowCount);
  const int n = shownCount(tableau.columnCount);
  const CellWriter writer = cellWriter(format);
  RowText row;
  row.text = row.buffer.data();
  std::string text;
  for (int i = 1; i <= m; ++i) {
    const bool labelInRow = !hasWideCell(tableau, i, n, mode) && tableau.rowLabels[i].size() <= kMaxLabelInRow;
    if (!labelInRow) {
      text += tableau.rowLabels[i];
      text += kRowBar;
    }
    if (hasWideCell(tableau, i, n, mode)) {
      for (int j = 1; j <= n; ++j) text += cellString(writer, tableau, i, j, mode);
      text += "\r\n";
      continue;
    }
    composeRow<1>(&row, &writer, tableau, i, n, mode, labelInRow);
    text.append(row.text, row.ends[static_cast<std::size_t>(n) + 1]);
  }
  return text;
}

std::string cellText(const Tableau& tableau, int i, int j, ArithmeticMode mode, CellFormat format) {
  return cellString(cellWriter(format), tableau, i, j, mode);
}

}  // namespace kvadrix5
