#include "record/transcript_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/decimal_conversion.h"
#include "core/tableau.h"
#include "text/cp852.h"
#include "text/dialog_texts.h"
#include "text/transcript_lines.h"

namespace kvadrix5 {

namespace {

// Where reading stopped: the line, from 1, and what was wrong with it. It
// unwinds the reading to readTranscript, which makes it the result's error.
struct NotATranscript {
  int line;
  std::string message;
};

[[noreturn]] void refuse(int line, std::string message) { throw NotATranscript{line, std::move(message)}; }

// A text of the file for a message: UTF-8, in quotes, at most 40
// characters, each control character as \xNN, so that none reaches the
// terminal as anything but text.
std::string quotedCp852(std::string_view cp852) {
  constexpr std::size_t kShown = 40;
  constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\"";
  for (const char c : cp852.substr(0, kShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xFu];
    } else {
      appendCp852AsUtf8(text, std::string_view(&c, 1));
    }
  }
  if (cp852.size() > kShown) text += "...";
  return text + "\"";
}

// The file line by line. A line ends with CR LF; a lone CR, which a typed
// file name or remark may hold, is part of its line.
struct Lines {
  TranscriptLines& source;
  int number = 0;  // of the line taken last
};

// The next whole line, without its CR LF; `what()` names the line expected
// there, for the error when the file ends before it or in the middle of it
// (made only then: a tableau's rows would make one per row).
template <class What>
std::string_view nextLineOf(Lines& lines, const What& what) {
  const int number = lines.number + 1;
  // No text of a transcript holds a line feed: the first one ends the line.
  std::string_view line;
  bool lineFeed = false;
  if (!lines.source.nextLine(line, lineFeed)) refuse(number, "the file ends where " + what() + " should follow");
  if (!lineFeed) refuse(number, "the file ends in the middle of " + what());
  if (line.empty() || line.back() != '\r') {
    refuse(number, "the line ends with a line feed alone; a transcript's lines end with CR LF");
  }
  line.remove_suffix(1);
  lines.number = number;
  return line;
}

std::string_view nextLine(Lines& lines, const std::string& what) {
  return nextLineOf(lines, [&] { return what; });
}

[[noreturn]] void refuseLine(const Lines& lines, const std::string& what, std::string_view line) {
  refuse(lines.number, "expected " + what + ", found " + quotedCp852(line));
}

void expectLine(Lines& lines, std::string_view text, const std::string& what) {
  const std::string_view line = nextLine(lines, what);
  if (line != text) refuseLine(lines, what, line);
}

// The rest of the next line, which must begin with `start`.
std::string_view lineAfter(Lines& lines, std::string_view start, const std::string& what) {
  const std::string_view line = nextLine(lines, what);
  if (!line.starts_with(start)) refuseLine(lines, what, line);
  return line.substr(start.size());
}

// The text of a field of `width` at the start of `text`, taken off it: blanks
// on the left up to the width and a text that runs to the next blank or
// `end`, or a wider text without blanks. Empty when no field stands there.
std::string_view takeField(std::string_view& text, std::size_t width, char end) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::size_t stop = start;
  while (stop < text.size() && text[stop] != ' ' && text[stop] != end) ++stop;
  if (stop == start || stop < width || (stop > width && start > 0)) return {};
  const std::string_view field = text.substr(start, stop - start);
  text.remove_prefix(stop);
  return field;
}

// Takes `part` off the start of `text`; false when it does not stand there.
bool takePart(std::string_view& text, std::string_view part) {
  if (!text.starts_with(part)) return false;
  text.remove_prefix(part.size());
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An integer as the program writes it: "-" when negative, digits without a
// leading 0, within 32 bits.
bool integerOf(std::string_view text, std::int32_t& value) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The same of any size, as a rational cell's integers are.
bool readInteger(std::string_view text, Integer& value) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return false;
  if (!std::all_of(digits.begin(), digits.end(), isDigit)) return false;
  value = integerOfDigits(text);
  return true;
}

// 10 to the transcript's decimals, exact as a double.
constexpr double kDecimalScale = [] {
  double scale = 1;
  for (int k = 0; k < kTranscriptDecimalPlaces; ++k) scale *= 10;
  return scale;
}();

// A decimal cell's value: "-" when the sign bit is set, then either the
// integer digits, a point and the transcript's decimals, or the scientific
// form d.dE+dddd of magnitudes from 2^120 on.
bool decimalOf(std::string_view text, double& value) {
  std::string_view rest = text.starts_with('-') ? text.substr(1) : text;
  const bool scientific = rest.size() == 9 && rest[1] == '.' && rest[3] == 'E' &&
                          (rest[4] == '+' || rest[4] == '-');
  if (scientific) {
    for (const std::size_t k : {0u, 2u, 5u, 6u, 7u, 8u}) {
      if (!isDigit(rest[k])) return false;
    }
  } else {
    // A loop: the text is short, and a search call costs more than it.
    std::size_t point = 0;
    while (point < rest.size() && rest[point] != '.') ++point;
    if (point == rest.size() || point == 0 ||
        rest.size() != point + 1 + kTranscriptDecimalPlaces) {
      return false;
    }
    if (point > 1 && rest[0] == '0') return false;
    std::uint64_t digits = 0;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      if (k == point) continue;
      if (!isDigit(rest[k])) return false;
      digits = 10 * digits + static_cast<std::uint64_t>(rest[k] - '0');
    }
    // Up to 15 digits they are an integer below 2^53, and so is the scale:
    // their quotient, rounded once, is the nearest double to the text, as
    // the general conversion gives it.
    if (rest.size() - 1 <= 15) {
      const double magnitude = static_cast<double>(digits) / kDecimalScale;
      value = text.starts_with('-') ? -magnitude : magnitude;
      return true;
    }
  }
  const auto result = decimalToDouble(text.data(), text.data() + text.size(), value);
  if (result.ptr != text.data() + text.size()) return false;
  // The largest doubles, up to about 1.798E+0308, are written rounded to
  // "1.8E+0308", beyond the double range: the nearest double stands for it.
  if (scientific && result.ec == std::errc::result_out_of_range && rest[4] == '+') {
    value = std::copysign(std::numeric_limits<double>::max(), text.starts_with('-') ? -1.0 : 1.0);
    return true;
  }
  return result.ec == std::errc();
}

// One cell of a row, taken off its text with the blank that ends it.
bool takeCell(std::string_view& row, ArithmeticMode arithmetic, RecordedCell& cell) {
  constexpr std::string_view kEnd(&kCellEnd, 1);
  if (arithmetic == ArithmeticMode::Decimal) {
    const std::string_view field = takeField(row, kTranscriptDecimalField, kCellEnd);
    if (field.empty() || !decimalOf(field, cell.decimal)) return false;
    cell.shown.assign(field.data(), field.size());
    return takePart(row, kEnd);
  }
  Integer numerator = 0;
  Integer denominator = 0;
  const std::string_view numeratorField = takeField(row, kTranscriptFractionField, kFractionBar);
  if (numeratorField.empty() || !readInteger(numeratorField, numerator) ||
      !takePart(row, std::string_view(&kFractionBar, 1))) {
    return false;
  }
  const std::string_view denominatorField = takeField(row, kTranscriptFractionField, kCellEnd);
  if (denominatorField.empty() || !readInteger(denominatorField, denominator) || denominator == 0) return false;
  cell = recordedCellFraction(numerator, denominator);
  return takePart(row, kEnd);
}

// The shape of the run, fixed by the header: the arithmetic, the counts and
// every label as the transcript writes it (three characters).
struct RunShape {
  ArithmeticMode arithmetic = ArithmeticMode::Decimal;
  int rows = 0;
  int columns = 0;
  Tableau labels;  // the initial labels, from buildLabels
};

// The rows of one tableau, labelled rowLabels (three characters each), as
// the tableau of the model.
RecordedTableau readRows(Lines& lines, const RunShape& shape, const std::vector<std::string>& rowLabels,
                         const std::string& tableauName) {
  RecordedTableau tableau;
  tableau.rowCount = shape.rows;
  tableau.columnCount = shape.columns;
  for (int j = 1; j <= shape.columns; ++j) tableau.columnLabels.push_back(recordedLabel(shape.labels.columnLabels[j]));
  tableau.cells.reserve(static_cast<std::size_t>(shape.rows) * static_cast<std::size_t>(shape.columns));
  for (int i = 1; i <= shape.rows; ++i) {
    const std::string& label = rowLabels[static_cast<std::size_t>(i - 1)];
    const auto what = [&] {
      return "row " + std::to_string(i) + " of " + tableauName + ", labelled " + quotedCp852(label);
    };
    std::string_view row = nextLineOf(lines, what);
    if (!takePart(row, label) || !takePart(row, std::string_view(&kRowBar, 1))) refuseLine(lines, what(), row);
    for (int j = 1; j <= shape.columns; ++j) {
      RecordedCell& cell = tableau.cells.emplace_back();
      const std::string_view before = row;
      if (!takeCell(row, shape.arithmetic, cell)) {
        refuse(lines.number, "cell " + std::to_string(j) + " of " + what() + " is not a " +
                                 (shape.arithmetic == ArithmeticMode::Decimal ? "decimal" : "fraction") +
                                 " as the transcript writes it: " + quotedCp852(before));
      }
    }
    if (!row.empty()) {
      refuse(lines.number, what() + " holds more than " + std::to_string(shape.columns) + " cells: " + quotedCp852(row));
    }
    tableau.rowLabels.push_back(recordedLabel(label));
  }
  return tableau;
}

// Whether lines holds no line of the given form.
template <std::size_t N>
constexpr bool holdsNo(const std::array<TranscriptLine, N>& lines, TranscriptLine form) {
  for (const TranscriptLine line : lines) {
    if (line == form) return false;
  }
  return true;
}

// A line of a fixed text; false for a line form that holds more, which its
// own reader takes.
bool expectFixedLine(Lines& lines, TranscriptLine line) {
  switch (line) {
    case TranscriptLine::Empty:
      expectLine(lines, {}, "an empty line");
      return true;
    case TranscriptLine::Program:
      expectLine(lines, kTranscriptProgramLine, quotedCp852(kTranscriptProgramLine));
      return true;
    case TranscriptLine::Title:
      expectLine(lines, kTranscriptTitle, quotedCp852(kTranscriptTitle));
      return true;
    case TranscriptLine::EnteredTitle:
      expectLine(lines, kEnteredTableauTitle, quotedCp852(kEnteredTableauTitle));
      return true;
    default:
      return false;
  }
}

ArithmeticMode readArithmetic(Lines& lines) {
  const std::string arithmeticLine = "the arithmetic, " + quotedCp852(std::string(kDecimalStart) + std::string(kDecimalTrue)) +
                                     " or " + quotedCp852(kDecimalFalse);
  const std::string_view arithmetic = lineAfter(lines, kDecimalStart, arithmeticLine);
  if (arithmetic == kDecimalTrue) return ArithmeticMode::Decimal;
  if (arithmetic != kDecimalFalse) refuse(lines.number, "expected " + arithmeticLine + ", found " + quotedCp852(arithmetic));
  return ArithmeticMode::Rational;
}

// The counts, and with them the labels every tableau starts from.
void readCounts(Lines& lines, RunShape& shape) {
  const std::string countsLine = "the counts, " + quotedCp852(kCountsStart) + " then the rows, " + quotedCp852(kCountsBetween) +
                                 " and the columns, at most 30 each";
  const std::string_view counts = lineAfter(lines, kCountsStart, countsLine);
  const std::size_t between = counts.find(kCountsBetween);
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  if (between == std::string_view::npos || !integerOf(counts.substr(0, between), rows) ||
      !integerOf(counts.substr(between + kCountsBetween.size()), columns) || rows > kMaxDim || columns > kMaxDim) {
    refuse(lines.number, "expected " + countsLine + ", found " + quotedCp852(counts));
  }
  shape.rows = shownCount(rows);
  shape.columns = shownCount(columns);
  resetTableau(shape.labels);
  buildLabels(shape.labels);
}

void readHeaderLine(Lines& lines, TranscriptLine line, RunShape& shape) {
  if (expectFixedLine(lines, line)) return;
  switch (line) {
    case TranscriptLine::FileName:
      lineAfter(lines, kTranscriptFileNameStart,
                "a transcript's first line, " + quotedCp852(kTranscriptFileNameStart) + " and the file's name");
      break;
    case TranscriptLine::Credit:
      nextLine(lines, "the credit line");  // its wording may change between versions
      break;
    case TranscriptLine::Remark:
      nextLine(lines, "the remark");
      break;
    case TranscriptLine::DataSource:
      lineAfter(lines, kDataFileStart, "the data source, " + quotedCp852(kDataFileStart) + " and a name");
      break;
    case TranscriptLine::Arithmetic:
      shape.arithmetic = readArithmetic(lines);
      break;
    case TranscriptLine::Counts:
      readCounts(lines, shape);
      break;
    case TranscriptLine::ColumnLabels: {
      std::string columnHeader(kColumnLabelsStart);
      for (int j = 1; j <= shape.columns; ++j) columnHeader += std::string(kColumnLabelGap) + shape.labels.columnLabels[j];
      expectLine(lines, columnHeader, "the labels of " + std::to_string(shape.columns) + " columns");
      break;
    }
    case TranscriptLine::Rule:
      expectLine(lines, std::string(static_cast<std::size_t>(kRuleWidth * shape.columns), kRuleChar),
                 "the rule under the labels");
      break;
    case TranscriptLine::Empty:
    case TranscriptLine::Program:
    case TranscriptLine::Title:
    case TranscriptLine::EnteredTitle:
    case TranscriptLine::PivotRecord:  // none in the header
      break;
  }
}

static_assert(holdsNo(kTranscriptOpening, TranscriptLine::PivotRecord) &&
              holdsNo(kTranscriptTitleLines, TranscriptLine::PivotRecord) &&
              holdsNo(kTranscriptShapeLines, TranscriptLine::PivotRecord));

// Lines 1 to 23: the opening, the title, the remark, the data source, the
// arithmetic, the counts and the column header.
RunShape readHeader(Lines& lines) {
  RunShape shape;
  for (const TranscriptLine line : kTranscriptOpening) readHeaderLine(lines, line, shape);
  for (const TranscriptLine line : kTranscriptTitleLines) readHeaderLine(lines, line, shape);
  for (const TranscriptLine line : kTranscriptShapeLines) readHeaderLine(lines, line, shape);
  return shape;
}

// A pivot record's row or column: an integer in its field within 1..count.
bool pivotIndexOf(std::string_view& text, int count, int& index) {
  const std::string_view field = takeField(text, kPivotIndexField, ' ');
  std::int32_t value = 0;
  if (field.empty() || !integerOf(field, value) || value < 1 || value > count) return false;
  index = value;
  return true;
}

RecordedPivot readPivotRecord(Lines& lines, const RunShape& shape, int step) {
  const std::string what = "the pivot of step " + std::to_string(step) + ", " + quotedCp852(kPivotRecordStart) +
                           " then a row and a column of the tableau";
  std::string_view text = lineAfter(lines, kPivotRecordStart, what);
  const std::string_view afterStart = text;
  RecordedPivot pivot;
  if (!pivotIndexOf(text, shape.rows, pivot.row) || !takePart(text, kPivotRecordBetween) ||
      !pivotIndexOf(text, shape.columns, pivot.column) || !text.empty()) {
    refuse(lines.number, "expected " + what + ", found " + quotedCp852(afterStart));
  }
  return pivot;
}

// A step: its pivot record, then the rows after it. The pivot row's label
// becomes the pivot column's.
RecordedStep readStep(Lines& lines, const RunShape& shape, std::vector<std::string>& rowLabels, int step) {
  RecordedStep recorded;
  RecordedPivot& pivot = recorded.pivot;
  for (const TranscriptLine line : kTranscriptStepLines) {
    if (line == TranscriptLine::PivotRecord) {
      pivot = readPivotRecord(lines, shape, step);
    } else {
      expectFixedLine(lines, line);
    }
  }
  std::string& pivotRowLabel = rowLabels[static_cast<std::size_t>(pivot.row - 1)];
  pivot.rowLabel = recordedLabel(pivotRowLabel);
  pivot.columnLabel = recordedLabel(shape.labels.columnLabels[pivot.column]);
  pivotRowLabel = shape.labels.columnLabels[pivot.column];
  recorded.after = readRows(lines, shape, rowLabels, "step " + std::to_string(step));
  return recorded;
}

// A transcript in memory, line by line.
class LinesOfText final : public TranscriptLines {
 public:
  explicit LinesOfText(std::string_view bytes) : rest_(bytes) {}
  bool nextLine(std::string_view& line, bool& lineFeed) override {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    lineFeed = end != std::string_view::npos;
    line = rest_.substr(0, end);
    rest_.remove_prefix(lineFeed ? end + 1 : rest_.size());
    return true;
  }
  bool atEnd() override { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

// The header and the entered tableau on the first call; then the empty
// line after the entered tableau and each step in turn.
struct TranscriptStream::State {
  Lines lines;
  RunShape shape;
  std::vector<std::string> rowLabels;
  RecordedStep last;  // the tableau read last, and the pivot of its step
  int tableaux = 0;
  bool stopped = false;
  std::string error;
  int errorLine = 0;

  void readNext() {
    if (tableaux == 0) {
      shape = readHeader(lines);
      for (int i = 1; i <= shape.rows; ++i) rowLabels.push_back(shape.labels.rowLabels[i]);
      last.after = readRows(lines, shape, rowLabels, "the entered tableau");
      return;
    }
    if (tableaux == 1) {
      for (const TranscriptLine line : kTranscriptAfterEnteredRows) expectFixedLine(lines, line);
    }
    if (lines.source.atEnd()) {
      stopped = true;
      return;
    }
    last = readStep(lines, shape, rowLabels, tableaux);
  }
};

TranscriptStream::TranscriptStream(TranscriptLines& lines) : state_(new State{Lines{lines}, {}, {}, {}, 0, false, {}, 0}) {}
TranscriptStream::~TranscriptStream() = default;

bool TranscriptStream::next() {
  State& state = *state_;
  if (state.stopped) return false;
  try {
    state.readNext();
  } catch (const NotATranscript& stop) {
    state.stopped = true;
    state.errorLine = stop.line;
    state.error = "line " + std::to_string(stop.line) + ": " + stop.message;
  }
  if (state.stopped) return false;
  ++state.tableaux;
  return true;
}

ArithmeticMode TranscriptStream::arithmetic() const { return state_->shape.arithmetic; }
int TranscriptStream::tableaux() const { return state_->tableaux; }
const RecordedTableau& TranscriptStream::tableau() const { return state_->last.after; }
const RecordedPivot& TranscriptStream::pivot() const { return state_->last.pivot; }
int TranscriptStream::errorLine() const { return state_->errorLine; }
const std::string& TranscriptStream::error() const { return state_->error; }

TranscriptReading readTranscript(std::string_view bytes) {
  TranscriptReading reading;
  reading.record.decimalsKnown = kTranscriptDecimalPlaces;
  LinesOfText lines(bytes);
  TranscriptStream stream(lines);
  while (stream.next()) {
    if (stream.tableaux() == 1) {
      reading.record.arithmetic = stream.arithmetic();
      reading.record.entered = stream.tableau();
    } else {
      reading.record.steps.push_back({stream.pivot(), stream.tableau()});
    }
  }
  reading.tableaux = stream.tableaux();
  reading.errorLine = stream.errorLine();
  reading.error = stream.error();
  return reading;
}

}  // namespace kvadrix5
