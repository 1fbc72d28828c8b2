#include "run/record_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "core/decimal_conversion.h"
#include "record/record_format.h"
#include "run/quoted.h"
#include "run/unusable.h"

namespace kvadrix5 {

namespace {

using namespace record_format;

// A key as the messages name it: in quotes.
std::string quotedKey(std::string_view key) { return "\"" + std::string(key) + "\""; }

// One JSON value of a line, numbers kept as their texts so that integers of
// any length and decimals beyond the double range reach the checks below
// unrounded.
struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;         // a String's characters
  std::string_view number;  // a Number's text as written, in the line read
  std::vector<JsonValue> items;
  std::vector<std::string> names;  // an Object's keys, in order
  std::vector<JsonValue> values;   // and their values

  static JsonValue of(Kind kind, std::string text = {}) {
    JsonValue value;
    value.kind = kind;
    value.text = std::move(text);
    return value;
  }
  bool is(Kind wanted) const { return kind == wanted; }
  const JsonValue* find(std::string_view key) const;
};

const JsonValue* JsonValue::find(std::string_view key) const {
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names[k] == key) return &values[k];
  }
  return nullptr;
}

// Whether the text is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view text) {
  std::size_t k = 0;
  const auto digits = [&] {
    const std::size_t start = k;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
    return k - start;
  };
  if (k < text.size() && text[k] == '-') ++k;
  if (k < text.size() && text[k] == '0') {
    ++k;
  } else if (digits() == 0) {
    return false;
  }
  if (k < text.size() && text[k] == '.') {
    ++k;
    if (digits() == 0) return false;
  }
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (digits() == 0) return false;
  }
  return k == text.size();
}

bool isNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A line with each number that the parser would round or refuse as too
// large for a double (more than 17 characters, or an exponent) written as
// "0" and blanks, so that the parser keeps its offsets, and every number's
// own text in the order of the line (views of the line given). RapidJSON
// checks the structure; the numbers' texts are read here, exactly.
struct NumbersSetApart {
  std::string line;
  std::vector<std::string_view> numbers;
};

NumbersSetApart numbersSetApart(std::string_view text) {
  NumbersSetApart result{std::string(text), {}};
  bool inString = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (inString) {
      if (c == '\\') {
        ++k;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    std::size_t end = k + 1;
    bool exponent = false;
    while (end < text.size() && isNumberCharacter(text[end])) {
      exponent = exponent || text[end] == 'e' || text[end] == 'E';
      ++end;
    }
    const std::string_view number = text.substr(k, end - k);
    if (isJsonNumber(number)) {
      result.numbers.push_back(number);
      if (number.size() > 17 || exponent) {
        result.line[k] = '0';
        std::fill(result.line.begin() + static_cast<std::ptrdiff_t>(k + 1),
                  result.line.begin() + static_cast<std::ptrdiff_t>(end), ' ');
      }
    }
    k = end - 1;
  }
  return result;
}

// Builds the value of one line from the parser's events. Refuses nesting
// deeper than a record's and a key given twice in one object, by ending the
// parse with the reason kept.
class ValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueBuilder> {
 public:
  explicit ValueBuilder(std::vector<std::string_view> numbers) : numbers_(std::move(numbers)) {}

  JsonValue root;
  std::string refusal;

  bool Null() { return add(JsonValue{}); }
  bool Bool(bool) { return add(JsonValue::of(JsonValue::Kind::Boolean)); }
  // The numbers come in the order of the line, each as set apart.
  bool RawNumber(const char*, rapidjson::SizeType, bool) {
    if (next_ == numbers_.size()) return refuse("not JSON");
    JsonValue number;
    number.kind = JsonValue::Kind::Number;
    number.number = numbers_[next_++];
    return add(std::move(number));
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return add(JsonValue::of(JsonValue::Kind::String, std::string(text, length)));
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    key_.assign(text, length);
    for (const std::string& name : open_.back()->names) {
      if (name == key_) return refuse("the key \"" + quotedInput(key_) + "\" is given twice in one object");
    }
    return true;
  }
  bool StartObject() { return open(JsonValue::Kind::Object); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return open(JsonValue::Kind::Array); }
  bool EndArray(rapidjson::SizeType) { return close(); }

 private:
  bool refuse(std::string why) {
    refusal = std::move(why);
    return false;
  }
  JsonValue* place(JsonValue value) {
    if (open_.empty()) {
      root = std::move(value);
      return &root;
    }
    JsonValue& parent = *open_.back();
    if (parent.is(JsonValue::Kind::Array)) {
      parent.items.push_back(std::move(value));
      return &parent.items.back();
    }
    parent.names.push_back(std::move(key_));
    parent.values.push_back(std::move(value));
    return &parent.values.back();
  }
  bool add(JsonValue value) {
    place(std::move(value));
    return true;
  }
  // The line's object is level 0; its values nest at most as deep as a
  // rational cell's pair in a row of "cells".
  bool open(JsonValue::Kind kind) {
    if (static_cast<int>(open_.size()) > kDeepestRecordNesting) {
      return refuse("values nested deeper than a record's " + std::to_string(kDeepestRecordNesting) + " levels");
    }
    open_.push_back(place(JsonValue::of(kind)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  std::vector<JsonValue*> open_;  // the containers not yet closed, outermost first
  std::string key_;
  std::vector<std::string_view> numbers_;
  std::size_t next_ = 0;
};

}  // namespace

// The line being read, for the messages.
struct RecordLines::Line {
  int number = 0;
  [[noreturn]] void refuse(const std::string& what) const {
    raiseUnusable("line " + std::to_string(number) + ": " + what);
  }
};

namespace {

using Line = RecordLines::Line;

const JsonValue& member(const JsonValue& object, std::string_view key, const Line& line) {
  const JsonValue* found = object.find(key);
  if (found == nullptr) line.refuse("no " + quotedKey(key));
  return *found;
}

// A JSON number that is an integer as written: no point, no exponent.
std::optional<RecordedInteger> integerOf(const JsonValue& value) {
  if (!value.is(JsonValue::Kind::Number)) return std::nullopt;
  if (value.number.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  return RecordedInteger(std::string(value.number));
}

int integerIn(const JsonValue& value, int low, int high, const std::string& what, const Line& line) {
  const std::optional<RecordedInteger> integer = integerOf(value);
  if (!integer || *integer < low || *integer > high) {
    line.refuse(what + " must be an integer from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return integer->convert_to<int>();
}

std::string textOf(const JsonValue& object, std::string_view key, const Line& line) {
  const JsonValue& value = member(object, key, line);
  if (!value.is(JsonValue::Kind::String)) line.refuse(quotedKey(key) + " must be a string");
  return value.text;
}

// A label as the dialog makes them: one to three visible ASCII characters.
std::string labelOf(const JsonValue& value, const Line& line) {
  if (!value.is(JsonValue::Kind::String)) line.refuse("a label must be a string");
  const std::string& label = value.text;
  bool visible = !label.empty() && label.size() <= 3;
  for (const char c : label) visible = visible && c > ' ' && c < 0x7F;
  if (!visible) line.refuse("the label \"" + quotedInput(label) + "\" is not one to three visible ASCII characters");
  return label;
}

std::vector<std::string> labelsOf(const JsonValue& object, std::string_view key, int count, const Line& line) {
  const JsonValue& value = member(object, key, line);
  if (!value.is(JsonValue::Kind::Array) || value.items.size() != static_cast<std::size_t>(count)) {
    line.refuse(quotedKey(key) + " must be an array of " + std::to_string(count) + " labels");
  }
  std::vector<std::string> labels;
  for (const JsonValue& label : value.items) labels.push_back(labelOf(label, line));
  return labels;
}

RecordedCell cellOf(const JsonValue& value, ArithmeticMode arithmetic, const Line& line) {
  RecordedCell cell;
  if (arithmetic == ArithmeticMode::Decimal) {
    if (!value.is(JsonValue::Kind::Number)) line.refuse("a decimal cell must be a number");
    const std::from_chars_result read =
        decimalToDouble(value.number.data(), value.number.data() + value.number.size(), cell.decimal);
    if (read.ec == std::errc::result_out_of_range) {
      // Below the least subnormal is a zero with its sign, as JSON readers
      // take it; beyond the largest double is no value a run holds.
      cell.decimal = std::strtod(std::string(value.number).c_str(), nullptr);
      if (std::isinf(cell.decimal)) {
        line.refuse("the decimal cell " + quotedInput(value.number) + " is beyond the range of a double");
      }
    }
    return cell;
  }
  if (!value.is(JsonValue::Kind::Array) || value.items.size() != 2) {
    line.refuse("a rational cell must be [numerator, denominator]");
  }
  const std::optional<RecordedInteger> numerator = integerOf(value.items[0]);
  const std::optional<RecordedInteger> denominator = integerOf(value.items[1]);
  if (!numerator) line.refuse("a numerator must be an integer");
  if (!denominator || *denominator < 1) line.refuse("a denominator must be an integer from 1 up");
  return recordedFraction(*numerator, *denominator);
}

RecordedTableau tableauOf(const JsonValue& object, ArithmeticMode arithmetic, const Line& line) {
  RecordedTableau tableau;
  tableau.rowCount = integerIn(member(object, kRowsKey, line), 0, kMaxDim, quotedKey(kRowsKey), line);
  tableau.columnCount = integerIn(member(object, kColumnsKey, line), 0, kMaxDim, quotedKey(kColumnsKey), line);
  tableau.rowLabels = labelsOf(object, kRowLabelsKey, tableau.rowCount, line);
  tableau.columnLabels = labelsOf(object, kColumnLabelsKey, tableau.columnCount, line);
  const JsonValue& rows = member(object, kCellsKey, line);
  const std::string shape = quotedKey(kCellsKey) + " must be " + std::to_string(tableau.rowCount) + " rows of " +
                            std::to_string(tableau.columnCount) + " cells";
  if (!rows.is(JsonValue::Kind::Array) || rows.items.size() != static_cast<std::size_t>(tableau.rowCount)) {
    line.refuse(shape);
  }
  tableau.cells.reserve(static_cast<std::size_t>(tableau.rowCount) * static_cast<std::size_t>(tableau.columnCount));
  for (const JsonValue& row : rows.items) {
    if (!row.is(JsonValue::Kind::Array) || row.items.size() != static_cast<std::size_t>(tableau.columnCount)) {
      line.refuse(shape);
    }
    for (const JsonValue& cell : row.items) tableau.cells.push_back(cellOf(cell, arithmetic, line));
  }
  return tableau;
}

// The pivot of a step, checked against the tableau before it and after it;
// against the row labels before it only where they are known (a line after
// lines skipped has the counts and the column labels of every line).
RecordedPivot pivotOf(const JsonValue& object, const RecordedTableau& before, bool rowLabelsKnown,
                      const RecordedTableau& after, const Line& line) {
  const JsonValue& value = member(object, kPivotKey, line);
  if (!value.is(JsonValue::Kind::Object)) line.refuse(quotedKey(kPivotKey) + " must be an object");
  RecordedPivot pivot;
  pivot.row = integerIn(member(value, kRowKey, line), 1, before.rowCount, "the pivot row", line);
  pivot.column = integerIn(member(value, kColumnKey, line), 1, before.columnCount, "the pivot column", line);
  pivot.rowLabel = labelOf(member(value, kRowLabelKey, line), line);
  pivot.columnLabel = labelOf(member(value, kColumnLabelKey, line), line);
  const std::string& rowLabel =
      rowLabelsKnown ? before.rowLabels[static_cast<std::size_t>(pivot.row - 1)] : pivot.rowLabel;
  const std::string& columnLabel = before.columnLabels[static_cast<std::size_t>(pivot.column - 1)];
  if (pivot.rowLabel != rowLabel || pivot.columnLabel != columnLabel) {
    line.refuse("the pivot's labels " + pivot.rowLabel + "/" + pivot.columnLabel + " are not those of (" +
                std::to_string(pivot.row) + ", " + std::to_string(pivot.column) + ") before the step, " +
                rowLabel + "/" + columnLabel);
  }
  if (after.rowLabels[static_cast<std::size_t>(pivot.row - 1)] != columnLabel) {
    line.refuse("the pivot row is not labelled " + columnLabel + " after the step");
  }
  return pivot;
}

JsonValue parseLine(std::string_view text, const Line& line) {
  if (text.size() > kLongestRecordLine) {
    line.refuse("longer than any record line (" + std::to_string(kLongestRecordLine) + " bytes)");
  }
  // RapidJSON 1.1's own check of UTF-8 reads past the end of a sequence cut
  // short: the line is checked here instead.
  if (const std::size_t bad = firstNonUtf8(text); bad != std::string_view::npos) {
    line.refuse("not UTF-8 (at character " + std::to_string(bad + 1) + ")");
  }
  NumbersSetApart apart = numbersSetApart(text);
  ValueBuilder builder(std::move(apart.numbers));
  rapidjson::Reader reader;
  // In place: the reader then needs no stack of its own for strings and
  // numbers (RapidJSON 1.1's first push onto an empty stack offsets a null
  // pointer). Its recursion is bounded by the builder's refusal of depth.
  rapidjson::InsituStringStream stream(apart.line.data());
  constexpr unsigned kFlags =
      rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;
  const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
  if (!builder.refusal.empty()) line.refuse(builder.refusal);
  if (result.IsError()) {
    line.refuse(std::string("not JSON (at character ") + std::to_string(result.Offset() + 1) + ": " +
                rapidjson::GetParseError_En(result.Code()) + ")");
  }
  if (!builder.root.is(JsonValue::Kind::Object)) line.refuse("not a JSON object");
  return std::move(builder.root);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A decimal line in the writer's own layout, read in one pass with no
// value tree: the keys in the writer's order, no blanks, labels without
// escapes, integers without signs. Only a line that the general reading
// would read the same way, and accept, is taken; anything else is left to
// it, so that its refusals and their messages stay the only ones.
class CanonicalLine {
 public:
  explicit CanonicalLine(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool literal(std::string_view expected) {
    if (static_cast<std::size_t>(end_ - at_) < expected.size() ||
        std::memcmp(at_, expected.data(), expected.size()) != 0) {
      return false;
    }
    at_ += expected.size();
    return true;
  }
  bool peek(char c) const { return at_ < end_ && *at_ == c; }

  // A key and its colon, after the comma that parts it from the value
  // before (after the object's opening brace for the first). Like
  // literal(), it takes nothing where it does not match whole.
  bool key(std::string_view name, bool first = false) {
    return whole([&] { return literal(first ? "{\"" : ",\"") && literal(name) && literal("\":"); });
  }
  // A JSON string without escapes.
  bool string(std::string_view text) {
    return whole([&] { return literal("\"") && literal(text) && literal("\""); });
  }

  // A JSON integer without a sign, of at most 9 digits.
  bool integer(int& value) {
    const char* start = at_;
    while (at_ < end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    const std::ptrdiff_t digits = at_ - start;
    if (digits == 0 || digits > 9 || (digits > 1 && *start == '0')) return false;
    value = 0;
    for (const char* c = start; c < at_; ++c) value = 10 * value + (*c - '0');
    return true;
  }

  // A label of one to three visible ASCII characters, no quote or
  // backslash among them, into `label`.
  bool label(std::string& label) {
    if (!literal("\"")) return false;
    const char* start = at_;
    while (at_ < end_ && at_ - start <= 3 && *at_ > ' ' && *at_ < 0x7F && *at_ != '"' && *at_ != '\\') ++at_;
    const std::ptrdiff_t length = at_ - start;
    if (length < 1 || length > 3 || !literal("\"")) return false;
    label.assign(start, static_cast<std::size_t>(length));
    return true;
  }

  // "[" count labels "]".
  bool labels(std::vector<std::string>& labels, int count) {
    labels.resize(static_cast<std::size_t>(count));
    if (!literal("[")) return false;
    for (int k = 0; k < count; ++k) {
      if ((k > 0 && !literal(",")) || !label(labels[static_cast<std::size_t>(k)])) return false;
    }
    return literal("]");
  }

  // A JSON number, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, read as
  // the general reading reads a decimal cell, when it is a double's.
  bool decimal(double& value) {
    const char* start = at_;
    const auto digits = [&] {
      const char* first = at_;
      while (at_ < end_ && *at_ >= '0' && *at_ <= '9') ++at_;
      return at_ > first;
    };
    if (peek('-')) ++at_;
    if (peek('0')) {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    if (peek('.')) {
      ++at_;
      if (!digits()) return false;
    }
    if (peek('e') || peek('E')) {
      ++at_;
      if (peek('+') || peek('-')) ++at_;
      if (!digits()) return false;
    }
    // A number's text ends where a cell does; one running on ("1.5.2")
    // is the general reading's to refuse.
    if (!peek(',') && !peek(']')) return false;
    const std::from_chars_result read = decimalToDouble(start, at_, value);
    return read.ec == std::errc() && read.ptr == at_;
  }

  bool atEnd() const { return at_ == end_; }

 private:
  // The parts in turn, or none of them.
  template <class Parts>
  bool whole(Parts parts) {
    const char* start = at_;
    if (parts()) return true;
    at_ = start;
    return false;
  }

  const char* at_;
  const char* end_;
};

// The fields of a canonical line before its tableau, not yet checked
// against the lines before it.
struct CanonicalFields {
  int step = 0;
  bool hasPivot = false;
  RecordedPivot pivot;
};

// The line's fields into `fields` and its tableau into `tableau`, whose
// cells are a decimal run's (their fractions 0/1, no shown text) and are
// reused when their count stays; false where the line is not canonical.
bool readCanonical(std::string_view text, CanonicalFields& fields, RecordedTableau& tableau) {
  if (text.size() > kLongestRecordLine) return false;
  CanonicalLine line(text);
  int version = 0;
  if (!line.key(kFormatKey, true) || !line.string(kFormatName) || !line.key(kVersionKey) ||
      !line.integer(version) || version != kVersion || !line.key(kArithmeticKey) || !line.string(kDecimal) ||
      !line.key(kStepKey) || !line.integer(fields.step)) {
    return false;
  }
  fields.hasPivot = line.key(kPivotKey);
  if (fields.hasPivot) {
    RecordedPivot& pivot = fields.pivot;
    if (!line.key(kRowKey, true) || !line.integer(pivot.row) || !line.key(kColumnKey) || !line.integer(pivot.column) ||
        !line.key(kRowLabelKey) || !line.label(pivot.rowLabel) || !line.key(kColumnLabelKey) ||
        !line.label(pivot.columnLabel) || !line.literal("}")) {
      return false;
    }
  }
  int rows = 0;
  int columns = 0;
  if (!line.key(kRowsKey) || !line.integer(rows) || !line.key(kColumnsKey) || !line.integer(columns) ||
      rows < 1 || rows > kMaxDim || columns < 1 || columns > kMaxDim) {
    return false;
  }
  tableau.rowCount = rows;
  tableau.columnCount = columns;
  if (!line.key(kRowLabelsKey) || !line.labels(tableau.rowLabels, rows) || !line.key(kColumnLabelsKey) ||
      !line.labels(tableau.columnLabels, columns) || !line.key(kCellsKey) || !line.literal("[")) {
    return false;
  }
  tableau.cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  RecordedCell* cell = tableau.cells.data();
  for (int i = 0; i < rows; ++i) {
    if ((i > 0 && !line.literal(",")) || !line.literal("[")) return false;
    for (int j = 0; j < columns; ++j) {
      if ((j > 0 && !line.literal(",")) || !line.decimal((cell++)->decimal)) return false;
    }
    if (!line.literal("]")) return false;
  }
  return line.literal("]}") && line.atEnd();
}

}  // namespace

RecordLines::RecordLines(RecordLineReading reading) : line_(new Line), reading_(reading) {}
RecordLines::~RecordLines() = default;
int RecordLines::linesRead() const { return line_->number; }

std::vector<std::vector<RecordedCell>> readRecordCells(std::string_view cells, ArithmeticMode arithmetic) {
  const Line line{1};
  const std::string object = "{" + quotedKey(kCellsKey) + ":" + std::string(cells) + "}";
  const JsonValue rows = member(parseLine(object, line), kCellsKey, line);
  if (!rows.is(JsonValue::Kind::Array)) line.refuse(quotedKey(kCellsKey) + " must be rows of cells");
  std::vector<std::vector<RecordedCell>> read;
  for (const JsonValue& row : rows.items) {
    if (!row.is(JsonValue::Kind::Array)) line.refuse(quotedKey(kCellsKey) + " must be rows of cells");
    read.emplace_back();
    for (const JsonValue& cell : row.items) read.back().push_back(cellOf(cell, arithmetic, line));
  }
  return read;
}

void RecordLines::read(std::string_view text) {
  ++line_->number;
  if (text.ends_with('\r')) text.remove_suffix(1);  // CR LF
  if (text.empty()) line_->refuse("an empty line");
  if (reading_ == RecordLineReading::WritersLayoutFirst && readCanonicalLine(text)) return;
  const JsonValue object = parseLine(text, *line_);
  if (textOf(object, kFormatKey, *line_) != kFormatName) {
    line_->refuse(quotedKey(kFormatKey) + " is not " + quotedKey(kFormatName));
  }
  if (integerOf(member(object, kVersionKey, *line_)) != kVersion) {
    line_->refuse("only version " + std::to_string(kVersion) + " of the record is known");
  }
  const std::string arithmetic = textOf(object, kArithmeticKey, *line_);
  if (line_->number == 1) {
    if (arithmetic != kDecimal && arithmetic != kRational) {
      line_->refuse(quotedKey(kArithmeticKey) + " must be " + quotedKey(kDecimal) + " or " + quotedKey(kRational));
    }
    arithmeticName_ = arithmetic;
    arithmetic_ = arithmetic == kDecimal ? ArithmeticMode::Decimal : ArithmeticMode::Rational;
  } else if (arithmetic != arithmeticName_) {
    line_->refuse(quotedKey(kArithmeticKey) + " is not the first line's " + quotedKey(arithmeticName_));
  }
  const int step = line_->number - 1;
  if (integerOf(member(object, kStepKey, *line_)) != step) {
    line_->refuse(quotedKey(kStepKey) + " must be " + std::to_string(step));
  }

  RecordedTableau tableau = tableauOf(object, arithmetic_, *line_);
  if (step == 0) {
    if (object.find(kPivotKey) != nullptr) line_->refuse("the entered tableau has no pivot");
    enteredColumnLabels_ = tableau.columnLabels;
    tableau_ = std::move(tableau);
    return;
  }
  if (tableau.rowCount != tableau_.rowCount || tableau.columnCount != tableau_.columnCount ||
      tableau.columnLabels != enteredColumnLabels_) {
    line_->refuse("a step keeps the counts and the column labels of the entered tableau");
  }
  pivot_ = pivotOf(object, tableau_, !skipped_, tableau, *line_);
  tableau_ = std::move(tableau);
  skipped_ = false;
}

// The checks of read() on a canonical line's fields; false, with nothing
// changed but the scratch tableau, where one fails or the line is not
// canonical, for the general reading to refuse or read.
bool RecordLines::readCanonicalLine(std::string_view text) {
  CanonicalFields fields;
  if (!readCanonical(text, fields, next_)) return false;
  const int step = line_->number - 1;
  if (fields.step != step || fields.hasPivot != (step > 0)) return false;
  if (step == 0) {
    arithmeticName_ = kDecimal;
    arithmetic_ = ArithmeticMode::Decimal;
    enteredColumnLabels_ = next_.columnLabels;
    std::swap(tableau_, next_);
    return true;
  }
  const RecordedTableau& before = tableau_;
  if (arithmeticName_ != kDecimal || next_.rowCount != before.rowCount || next_.columnCount != before.columnCount ||
      next_.columnLabels != enteredColumnLabels_) {
    return false;
  }
  const RecordedPivot& pivot = fields.pivot;
  if (pivot.row < 1 || pivot.row > before.rowCount || pivot.column < 1 || pivot.column > before.columnCount) {
    return false;
  }
  const std::string& rowLabel = skipped_ ? pivot.rowLabel : before.rowLabels[static_cast<std::size_t>(pivot.row - 1)];
  const std::string& columnLabel = before.columnLabels[static_cast<std::size_t>(pivot.column - 1)];
  if (pivot.rowLabel != rowLabel || pivot.columnLabel != columnLabel ||
      next_.rowLabels[static_cast<std::size_t>(pivot.row - 1)] != columnLabel) {
    return false;
  }
  pivot_ = pivot;
  std::swap(tableau_, next_);
  skipped_ = false;
  return true;
}

void RecordLines::skipLine() {
  ++line_->number;
  skipped_ = true;
}

void RecordLines::refuseLongLine() {
  ++line_->number;
  line_->refuse("longer than any record line (" + std::to_string(kLongestRecordLine) + " bytes)");
}

bool isRunRecord(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && bytes[start] == '{';
}

RecordReading readRunRecord(std::string_view bytes, RecordLineReading lineReading) {
  RecordReading reading;
  RunRecord& run = reading.run;
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // Blank lines after the last object are no damage: a tool's last line end.
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' ')) {
    bytes.remove_suffix(1);
  }
  if (bytes.empty()) raiseUnusable("the record is empty");
  RecordLines lines(lineReading);
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view text = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    try {
      lines.read(text);
    } catch (const UnusableInput& unusable) {
      if (lines.linesRead() == 1) throw;
      reading.stoppedAt = unusable.message;
      break;
    }
    if (lines.linesRead() == 1) {
      run.arithmetic = lines.arithmetic();
      run.entered = lines.tableau();
    } else {
      run.steps.push_back({lines.pivot(), lines.tableau()});
    }
  }
  return reading;
}

}  // namespace kvadrix5
