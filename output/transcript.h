// The transcript file: a record of the run, byte for byte as its layout
// gives it. The transcript is a TextSink: a file's own, or the screen's when
// the transcript goes to standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_options.h"
#include "core/tableau.h"
#include "output/number_text.h"
#include "output/text_sink.h"

namespace kvadrix5 {

// The credit line: line 6 of the transcript and the fourth line of the
// banner on the screen, one text for both (code page 852).
inline constexpr std::string_view kCreditLine = "Kvadrix5 fejleszt\x94" "i, 2026. december";

// Room for the text of any one cell, screen or transcript, with its blank:
// a fraction is two integer texts, each written into a room of its own size.
constexpr std::size_t kMaxCellText = 2 * kMaxNumberText + 2;

// Shared by both displays: the counts that the loops over a tableau may use,
// never beyond what the grids hold and nothing at all for a count of 0 or
// below; and an integer in a field of width written to a sink.
int shownCount(std::int32_t count);
void writeInteger(TextSink& sink, std::int64_t value, int width);

// Lines 1 and 2: " filename: <name>" and " program:  Kvadrix5".
void writeTranscriptOpening(TextSink& transcript, std::string_view fileName);

// Lines 3 to 24 + m: title, credit, comment, data source, arithmetic,
// dimensions, column header and rule, the entered rows, an empty line.
void writeTranscriptHeader(TextSink& transcript, const Tableau& tableau, const RunOptions& options);

// An empty line, "A föelem sora és oszlopa: " row(2) " ," column(2), an empty line.
void writePivotRecord(TextSink& transcript, std::int32_t row, std::int32_t column);

// rowLabels[i], "|", the transcript cells of columns 1..n, the line end.
void writeTranscriptRow(TextSink& transcript, const Tableau& tableau, int i, ArithmeticMode mode);

// Decimal: 10:4 and a blank. Rational: numerator(6) "/" denominator(6) and a blank.
// i and j lie within 0..kMaxDim.
std::string transcriptCellText(const Tableau& tableau, int i, int j, ArithmeticMode mode);

// The same text written into out (at least kMaxCellText bytes), without
// touching the heap; returns the length. The rows are written with this.
std::size_t formatTranscriptCell(char* out, const Tableau& tableau, int i, int j, ArithmeticMode mode);

// The value cell of both displays, written into out (at least kMaxCellText
// bytes): a decimal at width:decimals, or the fraction as stored, numerator
// and denominator each in a field of fractionField around "/"; then a blank.
std::size_t formatValueCell(char* out, const Tableau& tableau, int i, int j, ArithmeticMode mode, int width,
                            int decimals, int fractionField);

}  // namespace kvadrix5
