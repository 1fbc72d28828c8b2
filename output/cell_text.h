// What the screen and the transcript share: integers in a field, and the
// rows of cells in the three cell formats.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/tableau.h"
#include "io/text_sink.h"

namespace kvadrix5 {

// value in a field of width (0 or less: bare), written to sink.
void writeInteger(TextSink& sink, std::int64_t value, int width);

// Each cell ends in a blank, except in Pattern.
//   Pattern:          " o" when the cell counts as zero (a decimal of
//                     magnitude at most 1e-10, or a numerator of 0), else " 1".
//   ScreenValues:     a decimal at 6:2; a fraction as numerator(5) "/" denominator(5).
//   TranscriptValues: a decimal at 10:4; a fraction as numerator(6) "/" denominator(6).
// A fraction is shown as stored: neither reduced nor with its sign moved.
enum class CellFormat { Pattern, ScreenValues, TranscriptValues };

// One sink that a row goes to, and the format of its cells there.
struct RowTarget {
  TextSink& sink;
  CellFormat format;
};

// Rows 1 to m of the tableau (m its shown row count) on one or two
// targets, each row as rowLabels[i], "|", the cells of columns 1..n and the
// line end (the transcript's row, text/transcript_lines.h; the screen's
// rows have its form too). The targets take each piece of a row in turn (label and bar,
// then cell by cell, then the line ends), so that when two targets are one
// sink, as when the transcript goes to standard output, the pieces
// interleave there, and when a write of one fails, the other holds the
// pieces before it and no more.
void writeTableauRows(std::span<const RowTarget> targets, const Tableau& tableau, ArithmeticMode mode);

// The bytes writeTableauRows writes on one target of the format, as a text.
std::string tableauRowsText(const Tableau& tableau, ArithmeticMode mode, CellFormat format);

// The text of cell (i, j), both within 0..kMaxDim, in the given format.
std::string cellText(const Tableau& tableau, int i, int j, ArithmeticMode mode, CellFormat format);

}  // namespace kvadrix5
