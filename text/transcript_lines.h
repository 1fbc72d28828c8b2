// The transcript's lines, defined once for the writer (output/transcript.cc,
// output/cell_text.cc) and the reader (record/transcript_reader.cc): their
// order, the form of each and the widths of its fields. Their texts are the
// dialog's (text/dialog_texts.h). Every line ends with CR LF.
//
// A transcript is its opening, its title lines, its shape lines, the rows
// of the entered tableau and kTranscriptAfterEnteredRows; then for each step
// kTranscriptStepLines and the rows of the tableau after it.
#pragma once

#include <array>
#include <string_view>

#include "text/dialog_texts.h"

namespace kvadrix5 {

enum class TranscriptLine {
  Empty,
  FileName,      // kTranscriptFileNameStart and the transcript's own name
  Program,       // kTranscriptProgramLine
  Title,         // kTranscriptTitle
  Credit,        // kCreditLine; a reader takes any text, as its wording may change
  Remark,        // the remark the user typed
  DataSource,    // kDataFileStart, the data file's name, and after keyboard
                 // entry (the name empty) kKeyboardSource
  Arithmetic,    // kDecimalStart, then kDecimalTrue (Decimal) or kDecimalFalse
  Counts,        // kCountsStart, the row count, kCountsBetween, the column
                 // count, both without a field
  EnteredTitle,  // kEnteredTableauTitle
  ColumnLabels,  // kColumnLabelsStart, then for each column kColumnLabelGap and its label
  Rule,          // kRuleWidth times kRuleChar for each column
  PivotRecord,   // kPivotRecordStart, the row, kPivotRecordBetween, the column,
                 // each in a field of kPivotIndexField
};

namespace transcript_lines {
using enum TranscriptLine;
inline constexpr std::array kOpening{FileName, Program};
inline constexpr std::array kTitle{Empty, Title, Empty, Credit, Empty, Empty, Empty,
                                   Empty, Remark, Empty, Empty, Empty, DataSource};
inline constexpr std::array kShape{Arithmetic, Empty, Counts, Empty, EnteredTitle, Empty, ColumnLabels, Rule};
inline constexpr std::array kAfterEnteredRows{Empty};
inline constexpr std::array kStep{Empty, PivotRecord, Empty};
}  // namespace transcript_lines

inline constexpr auto kTranscriptOpening = transcript_lines::kOpening;
// What a run's model does not hold: the names, the credit and the remark.
inline constexpr auto kTranscriptTitleLines = transcript_lines::kTitle;
// What the run fixes, from its arithmetic to the rule over the entered rows.
inline constexpr auto kTranscriptShapeLines = transcript_lines::kShape;
inline constexpr auto kTranscriptAfterEnteredRows = transcript_lines::kAfterEnteredRows;
// Before the rows of each step's tableau.
inline constexpr auto kTranscriptStepLines = transcript_lines::kStep;

inline constexpr std::string_view kColumnLabelsStart = "  ";
inline constexpr std::string_view kColumnLabelGap = "        ";
inline constexpr char kRuleChar = '-';
inline constexpr int kRuleWidth = 11;
inline constexpr int kPivotIndexField = 2;

// A row: its label (three characters), kRowBar, then each cell followed by
// kCellEnd. A decimal cell stands in a field of kTranscriptDecimalField with
// kTranscriptDecimalPlaces decimals (from 2^120 on in the form d.dE+dddd);
// a fraction is its numerator and its denominator, each in a field of
// kTranscriptFractionField, around kFractionBar. A text wider than its field
// stands whole.
inline constexpr char kRowBar = '|';
inline constexpr char kCellEnd = ' ';
inline constexpr char kFractionBar = '/';
inline constexpr int kTranscriptDecimalField = 10;
inline constexpr int kTranscriptDecimalPlaces = 4;
inline constexpr int kTranscriptFractionField = 6;

}  // namespace kvadrix5
