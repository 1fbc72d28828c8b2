#include "record/record_line.h"

#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kvadrix5 {

namespace {

// A double's scientific text, "-d.ddde-xx", taken apart: value =
// sign 0.digits × 10^pointAt.
struct DecimalDigits {
  bool negative = false;
  std::string digits;  // no trailing zeros beyond the first digit
  int pointAt = 0;
};

DecimalDigits digitsOf(std::string_view scientific) {
  DecimalDigits parts;
  std::size_t at = 0;
  if (scientific[at] == '-') {
    parts.negative = true;
    ++at;
  }
  const std::size_t exponentAt = scientific.find('e', at);
  for (; at < exponentAt; ++at) {
    if (scientific[at] != '.') parts.digits += scientific[at];
  }
  while (parts.digits.size() > 1 && parts.digits.back() == '0') parts.digits.pop_back();
  parts.pointAt = std::atoi(std::string(scientific.substr(exponentAt + 1)).c_str()) + 1;
  return parts;
}

// Python's repr: the exponent form below 1e-4 and from 1e16 on.
std::string laidOut(const DecimalDigits& parts) {
  std::string text = parts.negative ? "-" : "";
  const std::string& digits = parts.digits;
  const int count = static_cast<int>(digits.size());
  const int point = parts.pointAt;
  if (point <= -4 || point > 16) {
    text += digits[0];
    if (count > 1) {
      text += '.';
      text.append(digits, 1);
    }
    const int exponent = point - 1;
    const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    text += exponent < 0 ? "e-" : "e+";
    if (magnitude.size() < 2) text += '0';
    return text + magnitude;
  }
  if (point <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-point), '0');
    return text + digits;
  }
  if (point < count) {
    text.append(digits, 0, static_cast<std::size_t>(point));
    text += '.';
    text.append(digits, static_cast<std::size_t>(point));
    return text;
  }
  text += digits;
  text.append(static_cast<std::size_t>(point - count), '0');
  return text + ".0";
}

void appendCell(std::string& line, ArithmeticMode arithmetic, const RecordedCell& cell) {
  if (arithmetic == ArithmeticMode::Decimal) {
    line += shortestDoubleText(cell.decimal);
    return;
  }
  line += '[';
  line += cell.numerator.str();
  line += ',';
  line += cell.denominator.str();
  line += ']';
}

// Labels are letters and digits: they need no escapes.
void appendLabels(std::string& line, std::string_view key, const std::vector<std::string>& labels) {
  line += ",\"";
  line += key;
  line += "\":[";
  for (std::size_t k = 0; k < labels.size(); ++k) {
    if (k > 0) line += ',';
    line += '"' + labels[k] + '"';
  }
  line += ']';
}

void appendNumber(std::string& line, std::string_view key, long long value) {
  line += ",\"";
  line += key;
  line += "\":";
  line += std::to_string(value);
}

// Everything up to the pivot or the counts: format, version, arithmetic, step.
std::string lineStart(ArithmeticMode arithmetic, int step) {
  std::string line(kRecordLineStart);
  line += ",\"version\":1,\"arithmetic\":";
  line += arithmetic == ArithmeticMode::Decimal ? "\"decimal\"" : "\"rational\"";
  appendNumber(line, "step", step);
  return line;
}

std::string withTableau(std::string line, ArithmeticMode arithmetic, const RecordedTableau& tableau) {
  appendNumber(line, "rows", tableau.rowCount);
  appendNumber(line, "columns", tableau.columnCount);
  appendLabels(line, "rowLabels", tableau.rowLabels);
  appendLabels(line, "columnLabels", tableau.columnLabels);
  line += ",\"cells\":[";
  for (int i = 1; i <= tableau.rowCount; ++i) {
    if (i > 1) line += ',';
    line += '[';
    for (int j = 1; j <= tableau.columnCount; ++j) {
      if (j > 1) line += ',';
      appendCell(line, arithmetic, tableau.at(i, j));
    }
    line += ']';
  }
  line += "]}";
  return line;
}

}  // namespace

std::string shortestDoubleText(double value) {
  assert(std::isfinite(value));
#if KVADRIX5_HAVE_TO_CHARS_DOUBLE
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  return laidOut(digitsOf(std::string_view(text, static_cast<std::size_t>(result.ptr - text))));
#else
  return shortestDoubleTextBySnprintf(value);
#endif
}

// strtod and snprintf work in the current locale; the program never calls
// setlocale, so that is the "C" locale, whose decimal point is ".".
std::string shortestDoubleTextBySnprintf(double value) {
  assert(std::isfinite(value));
  // A normal double is held to nearly 16 digits, so that when a text of at
  // most 15 reads back, the one of 15 digits is that text padded with
  // zeros. A subnormal one is held to fewer: its digits are tried from one.
  const int fewest = std::fabs(value) < DBL_MIN ? 1 : 15;
  char text[40];
  for (int digits = fewest; digits < 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    if (std::strtod(text, nullptr) == value) return laidOut(digitsOf(text));
  }
  std::snprintf(text, sizeof text, "%.*e", 16, value);
  return laidOut(digitsOf(text));
}

std::string enteredTableauLine(ArithmeticMode arithmetic, const RecordedTableau& tableau) {
  return withTableau(lineStart(arithmetic, 0), arithmetic, tableau);
}

std::string stepLine(ArithmeticMode arithmetic, int step, const RecordedStep& recorded) {
  std::string line = lineStart(arithmetic, step);
  const RecordedPivot& pivot = recorded.pivot;
  line += ",\"pivot\":{\"row\":" + std::to_string(pivot.row) + ",\"column\":" + std::to_string(pivot.column) +
          ",\"rowLabel\":\"" + pivot.rowLabel + "\",\"columnLabel\":\"" + pivot.columnLabel + "\"}";
  return withTableau(std::move(line), arithmetic, recorded.after);
}

std::string recordText(const RunRecord& record) {
  std::string text = enteredTableauLine(record.arithmetic, record.entered) + "\n";
  for (std::size_t k = 0; k < record.steps.size(); ++k) {
    text += stepLine(record.arithmetic, static_cast<int>(k + 1), record.steps[k]) + "\n";
  }
  return text;
}

}  // namespace kvadrix5
