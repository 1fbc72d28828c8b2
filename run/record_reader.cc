#include "run/record_reader.h"

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "run/unusable.h"

namespace kvadrix5 {

namespace {

using nlohmann::json;

constexpr std::string_view kRecordStart = R"({"format":"kvadrix5-record")";

// The line being read, for the messages.
struct Line {
  int number = 0;
  [[noreturn]] void refuse(const std::string& what) const {
    raiseUnusable("line " + std::to_string(number) + ": " + what);
  }
};

const json& member(const json& object, const char* key, const Line& line) {
  const auto found = object.find(key);
  if (found == object.end()) line.refuse(std::string("no \"") + key + "\"");
  return *found;
}

// A JSON integer as a signed 64-bit value; none for anything else.
std::optional<std::int64_t> integerOf(const json& value) {
  if (value.is_number_unsigned()) {
    const std::uint64_t magnitude = value.get<std::uint64_t>();
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

std::int64_t integerIn(const json& value, std::int64_t low, std::int64_t high, const std::string& what,
                       const Line& line) {
  const std::optional<std::int64_t> integer = integerOf(value);
  if (!integer || *integer < low || *integer > high) {
    line.refuse(what + " must be an integer from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return *integer;
}

std::string textOf(const json& object, const char* key, const Line& line) {
  const json& value = member(object, key, line);
  if (!value.is_string()) line.refuse(std::string("\"") + key + "\" must be a string");
  return value.get<std::string>();
}

// A label as the dialog makes them: one to three visible ASCII characters.
std::string labelOf(const json& value, const Line& line) {
  if (!value.is_string()) line.refuse("a label must be a string");
  std::string label = value.get<std::string>();
  bool visible = !label.empty() && label.size() <= 3;
  for (const char c : label) visible = visible && c > ' ' && c < 0x7F;
  if (!visible) line.refuse("the label \"" + label + "\" is not one to three visible ASCII characters");
  return label;
}

std::vector<std::string> labelsOf(const json& object, const char* key, int count, const Line& line) {
  const json& value = member(object, key, line);
  if (!value.is_array() || value.size() != static_cast<std::size_t>(count)) {
    line.refuse(std::string("\"") + key + "\" must be an array of " + std::to_string(count) + " labels");
  }
  std::vector<std::string> labels;
  for (const json& label : value) labels.push_back(labelOf(label, line));
  return labels;
}

RecordedCell cellOf(const json& value, ArithmeticMode arithmetic, const Line& line) {
  RecordedCell cell;
  if (arithmetic == ArithmeticMode::Decimal) {
    if (!value.is_number()) line.refuse("a decimal cell must be a number");
    cell.decimal = value.get<double>();
    return cell;
  }
  if (!value.is_array() || value.size() != 2) {
    line.refuse("a rational cell must be [numerator, denominator]");
  }
  // A 32-bit fraction reduced with its sign on the numerator: -2^31 may
  // have been negated.
  constexpr std::int64_t kLargest = std::int64_t{1} << 31;
  const std::int64_t numerator = integerIn(value[0], -kLargest, kLargest, "a numerator", line);
  const std::int64_t denominator = integerIn(value[1], 1, kLargest, "a denominator", line);
  return recordedFraction(numerator, denominator);
}

RecordedTableau tableauOf(const json& object, ArithmeticMode arithmetic, const Line& line) {
  RecordedTableau tableau;
  tableau.rowCount = static_cast<int>(integerIn(member(object, "rows", line), 0, kMaxDim, "\"rows\"", line));
  tableau.columnCount =
      static_cast<int>(integerIn(member(object, "columns", line), 0, kMaxDim, "\"columns\"", line));
  tableau.rowLabels = labelsOf(object, "rowLabels", tableau.rowCount, line);
  tableau.columnLabels = labelsOf(object, "columnLabels", tableau.columnCount, line);
  const json& rows = member(object, "cells", line);
  const std::string shape = "\"cells\" must be " + std::to_string(tableau.rowCount) + " rows of " +
                            std::to_string(tableau.columnCount) + " cells";
  if (!rows.is_array() || rows.size() != static_cast<std::size_t>(tableau.rowCount)) line.refuse(shape);
  for (const json& row : rows) {
    if (!row.is_array() || row.size() != static_cast<std::size_t>(tableau.columnCount)) line.refuse(shape);
    for (const json& cell : row) tableau.cells.push_back(cellOf(cell, arithmetic, line));
  }
  return tableau;
}

// The pivot of a step, checked against the tableau before it and after it.
RecordedPivot pivotOf(const json& object, const RecordedTableau& before, const RecordedTableau& after,
                      const Line& line) {
  const json& value = member(object, "pivot", line);
  if (!value.is_object()) line.refuse("\"pivot\" must be an object");
  RecordedPivot pivot;
  pivot.row = static_cast<int>(integerIn(member(value, "row", line), 1, before.rowCount, "the pivot row", line));
  pivot.column = static_cast<int>(
      integerIn(member(value, "column", line), 1, before.columnCount, "the pivot column", line));
  pivot.rowLabel = labelOf(member(value, "rowLabel", line), line);
  pivot.columnLabel = labelOf(member(value, "columnLabel", line), line);
  const std::string& rowLabel = before.rowLabels[static_cast<std::size_t>(pivot.row - 1)];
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

json parseLine(std::string_view text, const Line& line) {
  try {
    json object = json::parse(text);
    if (!object.is_object()) line.refuse("not a JSON object");
    return object;
  } catch (const json::parse_error& error) {
    line.refuse("not JSON (at character " + std::to_string(error.byte) + ")");
  }
}

}  // namespace

bool isRunRecord(std::string_view bytes) { return bytes.starts_with(kRecordStart); }

RunRecord readRunRecord(std::string_view bytes) {
  RunRecord run;
  std::string arithmetic;
  Line line;
  while (!bytes.empty()) {
    ++line.number;
    const std::size_t end = bytes.find('\n');
    std::string_view text = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (text.ends_with('\r')) text.remove_suffix(1);  // an editor's CR LF
    if (text.empty()) line.refuse("an empty line");

    const json object = parseLine(text, line);
    if (textOf(object, "format", line) != "kvadrix5-record") line.refuse("\"format\" is not \"kvadrix5-record\"");
    if (integerOf(member(object, "version", line)) != 1) {
      line.refuse("only version 1 of the record is known");
    }
    const std::string lineArithmetic = textOf(object, "arithmetic", line);
    if (line.number == 1) {
      if (lineArithmetic != "decimal" && lineArithmetic != "rational") {
        line.refuse("\"arithmetic\" must be \"decimal\" or \"rational\"");
      }
      arithmetic = lineArithmetic;
      run.arithmetic = arithmetic == "decimal" ? ArithmeticMode::Decimal : ArithmeticMode::Rational;
    } else if (lineArithmetic != arithmetic) {
      line.refuse("\"arithmetic\" is not the first line's \"" + arithmetic + "\"");
    }
    const int step = line.number - 1;
    if (integerOf(member(object, "step", line)) != step) line.refuse("\"step\" must be " + std::to_string(step));

    RecordedTableau tableau = tableauOf(object, run.arithmetic, line);
    if (step == 0) {
      if (object.contains("pivot")) line.refuse("the entered tableau has no pivot");
      run.entered = std::move(tableau);
      continue;
    }
    if (tableau.rowCount != run.entered.rowCount || tableau.columnCount != run.entered.columnCount ||
        tableau.columnLabels != run.entered.columnLabels) {
      line.refuse("a step keeps the counts and the column labels of the entered tableau");
    }
    const RecordedTableau& before = run.steps.empty() ? run.entered : run.steps.back().after;
    RecordedPivot pivot = pivotOf(object, before, tableau, line);
    run.steps.push_back({std::move(pivot), std::move(tableau)});
  }
  if (line.number == 0) raiseUnusable("the record is empty");
  return run;
}

}  // namespace kvadrix5
