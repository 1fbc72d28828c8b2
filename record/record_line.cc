#include "record/record_line.h"

#include "record/record_format.h"

#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// {fmt} header-only: the record's digits come from its Dragonbox routine,
// compiled into the program as every other line of it is, so that every
// build (the WebAssembly one included) writes the same shortest digits.
// Its full table of powers of ten (about 10 KB) in place of the compressed
// one that recovers each power by multiplications: the same powers.
#define FMT_HEADER_ONLY
#define FMT_USE_FULL_CACHE_DRAGONBOX 1
#include <fmt/format.h>

namespace kvadrix5 {

namespace {

char* writeText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* writeInteger(char* out, std::int64_t value) {
  // 20 characters hold every 64-bit integer, its sign included.
  return std::to_chars(out, out + 20, value).ptr;
}

// The two digits of every number below 100.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[2 * k] = static_cast<char>('0' + k / 10);
    pairs[2 * k + 1] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

// Exactly 8 digits of value (below 10^8), leading zeros included: two
// independent halves of two pairs each, in 32-bit arithmetic.
void writeEightDigits(char* out, std::uint32_t value) {
  const std::uint32_t high = value / 10000;
  const std::uint32_t low = value % 10000;
  std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
  std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
  std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
  std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

// The digits of every magnitude below 1000, each in four bytes with its
// length in the last one: a rational run's cells are nearly all such
// integers, and their texts then take no branch on the sign or the length.
constexpr auto kSmallMagnitudes = [] {
  std::array<std::array<char, 4>, 1000> texts{};
  for (int k = 0; k < 1000; ++k) {
    const int length = k < 10 ? 1 : k < 100 ? 2 : 3;
    for (int d = length - 1, v = k; d >= 0; --d, v /= 10) texts[k][d] = static_cast<char>('0' + v % 10);
    texts[k][3] = static_cast<char>(length);
  }
  return texts;
}();

// value's text as writeInteger writes it, with room for 4 bytes at out.
char* writeSmallInteger(char* out, std::int64_t value) {
  assert(value > -1000 && value < 1000);
  *out = '-';
  out += value < 0 ? 1 : 0;
  const std::array<char, 4>& text = kSmallMagnitudes[static_cast<std::size_t>(value < 0 ? -value : value)];
  std::memcpy(out, text.data(), 4);
  return out + text[3];
}

// How many decimal digits value (from 1) has.
int digitCount(std::uint64_t value) {
  static constexpr std::uint64_t kPowers[] = {1,
                                              10,
                                              100,
                                              1000,
                                              10000,
                                              100000,
                                              1000000,
                                              10000000,
                                              100000000,
                                              1000000000,
                                              10000000000,
                                              100000000000,
                                              1000000000000,
                                              10000000000000,
                                              100000000000000,
                                              1000000000000000,
                                              10000000000000000,
                                              100000000000000000,
                                              1000000000000000000,
                                              10000000000000000000u};
  // log10(2) is about 1233 / 4096: a guess of the count less one, at most
  // one too small.
  const int guess = (std::bit_width(value) * 1233) >> 12;
  return guess + (value >= kPowers[guess] ? 1 : 0);
}

// value = digits × 10^exponent, the digits (at most 17) without trailing
// zeros, laid out as Python's repr: the exponent form below 1e-4 and from
// 1e16 on. Every piece is copied at its longest, so that no copy's length
// varies; the bytes past the text's end are the next text's room.
//
// A run's quotients lie on both sides of 1 in no order a branch predictor
// could learn, so the fixed-point texts with a fractional part take no
// branch between "0.000ddd" and "dd.ddd": the digits stand behind zeros,
// and below 1 the zeros up to the units place count as digits of their own.
char* layOut(char* out, std::uint64_t significand, int exponent) {
  assert(significand < 100000000000000000u);
  // The digits end at held[24], behind zeros; the rest is read by the
  // longest copies.
  char held[48];
  std::memset(held, '0', sizeof held);
  held[7] = static_cast<char>('0' + significand / 10000000000000000u);
  writeEightDigits(held + 8, static_cast<std::uint32_t>(significand / 100000000 % 100000000));
  writeEightDigits(held + 16, static_cast<std::uint32_t>(significand % 100000000));
  const int count = digitCount(significand);
  // value = 0.digits × 10^point
  const int point = count + exponent;
  if (point > -4 && point < count) [[likely]] {
    // Below 1 (point from -3 to 0), 1 - point zeros lead: "0." and the
    // zeros after the point.
    const int zeros = point > 0 ? 0 : 1 - point;
    const char* const digits = held + 24 - count - zeros;
    const int units = point + zeros;  // 1 to 16 digits before the point
    std::memcpy(out, digits, 16);
    out[units] = '.';
    // At most 17 + 3 digits after it.
    std::memcpy(out + units + 1, digits + units, 20);
    return out + count + zeros + 1;
  }
  const char* const digits = held + 24 - count;
  if (point <= -4 || point > 16) {
    out[0] = digits[0];
    out[1] = '.';
    std::memcpy(out + 2, digits + 1, 16);
    out += count > 1 ? count + 1 : 1;
    const int shown = point - 1;
    const int magnitude = shown < 0 ? -shown : shown;
    out[0] = 'e';
    out[1] = shown < 0 ? '-' : '+';
    if (magnitude < 100) {
      std::memcpy(out + 2, &kDigitPairs[2 * magnitude], 2);
      return out + 4;
    }
    out[2] = static_cast<char>('0' + magnitude / 100);
    std::memcpy(out + 3, &kDigitPairs[2 * (magnitude % 100)], 2);
    return out + 5;
  }
  // An integral value of 2^53 or more below 10^16: up to 16 digits with
  // their zeros.
  std::memcpy(out, digits, 17);
  std::memset(out + count, '0', 16);
  out += point;
  std::memcpy(out, ".0", 2);
  return out + 2;
}

// Room for size more bytes at the end of the line.
char* roomFor(RecordLine& line, std::size_t size) {
  if (line.bytes.size() - line.used < size) line.bytes.resize(2 * line.bytes.size() + size);
  return line.bytes.data() + line.used;
}

void append(RecordLine& line, std::string_view text) {
  std::memcpy(roomFor(line, text.size()), text.data(), text.size());
  line.used += text.size();
}

void appendChar(RecordLine& line, char c) {
  *roomFor(line, 1) = c;
  ++line.used;
}

void appendInteger(RecordLine& line, std::int64_t value) {
  line.used = static_cast<std::size_t>(writeInteger(roomFor(line, 20), value) - line.bytes.data());
}

bool fitsIn64(const RecordedInteger& value) {
  return value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max();
}

// A fraction beyond 64 bits, its integers written whole: JSON numbers have
// no bound.
void appendWideFraction(RecordLine& line, const RecordedCell& cell) {
  appendChar(line, '[');
  append(line, cell.numerator.str());
  appendChar(line, ',');
  append(line, cell.denominator.str());
  appendChar(line, ']');
}

// What the line of a tableau reads, from the run's tableau or from its
// model: the shown block's counts, labels without padding and cells.
struct TableauSource {
  const Tableau& tableau;
  int rows = shownCount(tableau.rowCount);
  int columns = shownCount(tableau.columnCount);

  static std::string_view unpadded(const std::string& label) {
    const std::size_t start = label.find_first_not_of(' ');
    return start == std::string::npos ? std::string_view() : std::string_view(label).substr(start);
  }
  std::string_view rowLabel(int i) const { return unpadded(tableau.rowLabels[i]); }
  std::string_view columnLabel(int j) const { return unpadded(tableau.columnLabels[j]); }
  double decimal(int i, int j) const { return tableau.decimalCells[i][j]; }
  // A step leaves its cells reduced, and most stand over 1: such a cell's
  // integer is written as it is, without a reduction or a big integer.
  bool integral(int i, int j, std::int64_t& value) const {
    const Integer& numerator = tableau.numerators[i][j];
    if (!(tableau.denominators[i][j] == 1) || !numerator.isSmall()) return false;
    value = numerator.small();
    return true;
  }
  RecordedCell fraction(int i, int j) const {
    return recordedCellFraction(tableau.numerators[i][j], tableau.denominators[i][j]);
  }
};

struct ModelSource {
  const RecordedTableau& tableau;
  int rows = tableau.rowCount;
  int columns = tableau.columnCount;

  std::string_view rowLabel(int i) const { return tableau.rowLabels[static_cast<std::size_t>(i - 1)]; }
  std::string_view columnLabel(int j) const { return tableau.columnLabels[static_cast<std::size_t>(j - 1)]; }
  double decimal(int i, int j) const { return tableau.at(i, j).decimal; }
  bool integral(int, int, std::int64_t&) const { return false; }
  RecordedCell fraction(int i, int j) const { return tableau.at(i, j); }
};

// Labels are letters and digits: they need no escapes.
template <typename Label>
void appendLabels(RecordLine& line, std::string_view key, int count, Label label) {
  append(line, ",\"");
  append(line, key);
  append(line, "\":[");
  for (int k = 1; k <= count; ++k) {
    if (k > 1) appendChar(line, ',');
    appendChar(line, '"');
    append(line, label(k));
    appendChar(line, '"');
  }
  appendChar(line, ']');
}

void appendNumber(RecordLine& line, std::string_view key, std::int64_t value) {
  append(line, ",\"");
  append(line, key);
  append(line, "\":");
  appendInteger(line, value);
}

// Everything up to the pivot or the counts: format, version, arithmetic, step.
void startLine(RecordLine& line, ArithmeticMode arithmetic, int step) {
  line.used = 0;
  append(line, kRecordLineStart);
  appendNumber(line, record_format::kVersionKey, record_format::kVersion);
  append(line, ",\"");
  append(line, record_format::kArithmeticKey);
  append(line, "\":\"");
  append(line, arithmetic == ArithmeticMode::Decimal ? record_format::kDecimal : record_format::kRational);
  appendChar(line, '"');
  appendNumber(line, record_format::kStepKey, step);
}

void appendPivot(RecordLine& line, const RecordedPivot& pivot) {
  append(line, ",\"");
  append(line, record_format::kPivotKey);
  append(line, "\":{\"");
  append(line, record_format::kRowKey);
  append(line, "\":");
  appendInteger(line, pivot.row);
  appendNumber(line, record_format::kColumnKey, pivot.column);
  append(line, ",\"");
  append(line, record_format::kRowLabelKey);
  append(line, "\":\"");
  append(line, pivot.rowLabel);
  append(line, "\",\"");
  append(line, record_format::kColumnLabelKey);
  append(line, "\":\"");
  append(line, pivot.columnLabel);
  append(line, "\"}");
}

// A row's cells are written into room made once for the whole row: the
// longest cell text and its comma.
template <typename Source>
void appendTableau(RecordLine& line, ArithmeticMode arithmetic, const Source& source) {
  appendNumber(line, record_format::kRowsKey, source.rows);
  appendNumber(line, record_format::kColumnsKey, source.columns);
  appendLabels(line, record_format::kRowLabelsKey, source.rows, [&](int i) { return source.rowLabel(i); });
  appendLabels(line, record_format::kColumnLabelsKey, source.columns, [&](int j) { return source.columnLabel(j); });
  append(line, ",\"");
  append(line, record_format::kCellsKey);
  append(line, "\":[");
  // Each cell's longest text and its comma, and past the last one the room
  // that a double's copies may use beyond its text.
  const std::size_t cellRoom = arithmetic == ArithmeticMode::Decimal ? kMaxDoubleText + 1 : 2 * 20 + 4;
  for (int i = 1; i <= source.rows; ++i) {
    char* start = roomFor(line, 3 + static_cast<std::size_t>(source.columns) * cellRoom + kDoubleRoom);
    char* out = start;
    if (i > 1) *out++ = ',';
    *out++ = '[';
    for (int j = 1; j <= source.columns; ++j) {
      if (j > 1) *out++ = ',';
      if (arithmetic == ArithmeticMode::Decimal) {
        out = writeShortestDouble(out, source.decimal(i, j));
      } else if (std::int64_t value = 0; source.integral(i, j, value)) {
        *out++ = '[';
        out = value > -1000 && value < 1000 ? writeSmallInteger(out, value) : writeInteger(out, value);
        std::memcpy(out, ",1]", 3);
        out += 3;
      } else {
        const RecordedCell cell = source.fraction(i, j);
        if (!fitsIn64(cell.numerator) || !fitsIn64(cell.denominator)) {
          // JSON numbers have no bound: a wide fraction's integers are
          // written whole, and the rest of the row's room made behind them.
          line.used += static_cast<std::size_t>(out - start);
          appendWideFraction(line, cell);
          start = out = roomFor(line, 1 + static_cast<std::size_t>(source.columns - j) * cellRoom + kDoubleRoom);
          continue;
        }
        *out++ = '[';
        out = writeInteger(out, static_cast<std::int64_t>(cell.numerator));
        *out++ = ',';
        out = writeInteger(out, static_cast<std::int64_t>(cell.denominator));
        *out++ = ']';
      }
    }
    *out++ = ']';
    line.used += static_cast<std::size_t>(out - start);
  }
  append(line, "]}");
}

}  // namespace

char* writeShortestDouble(char* out, double value) {
  assert(std::isfinite(value));
  // The sign is written always and kept when it is there.
  *out = '-';
  out += std::signbit(value) ? 1 : 0;
  value = std::fabs(value);
  // Half the cells of a run are 0 and 1 (its unit columns), most of them 0,
  // which is tested first as that is measurably faster: below 2^53 an
  // integral double's digits are its integer's, shortest as they are, and a
  // single digit needs no conversion.
  if (value == 0.0) return writeText(out, "0.0");
  if (value < 9007199254740992.0) {
    const auto integral = static_cast<std::uint64_t>(value);
    if (static_cast<double>(integral) == value) {
      if (integral < 10) {
        std::memcpy(out, "0.0", 3);
        out[0] = static_cast<char>('0' + integral);
        return out + 3;
      }
      out = std::to_chars(out, out + 20, integral).ptr;
      return writeText(out, ".0");
    }
  }
  const auto decimal = fmt::detail::dragonbox::to_decimal(value);
  return layOut(out, decimal.significand, decimal.exponent);
}

std::string shortestDoubleText(double value) {
  char text[kDoubleRoom];
  return std::string(text, writeShortestDouble(text, value));
}

void writeEnteredTableauLine(RecordLine& line, ArithmeticMode arithmetic, const Tableau& tableau) {
  startLine(line, arithmetic, 0);
  appendTableau(line, arithmetic, TableauSource{tableau});
}

void writeStepLine(RecordLine& line, ArithmeticMode arithmetic, int step, const RecordedPivot& pivot,
                   const Tableau& after) {
  startLine(line, arithmetic, step);
  appendPivot(line, pivot);
  appendTableau(line, arithmetic, TableauSource{after});
}

std::string enteredTableauLine(ArithmeticMode arithmetic, const RecordedTableau& tableau) {
  RecordLine line;
  startLine(line, arithmetic, 0);
  appendTableau(line, arithmetic, ModelSource{tableau});
  return std::string(line.text());
}

std::string stepLine(ArithmeticMode arithmetic, int step, const RecordedStep& recorded) {
  RecordLine line;
  startLine(line, arithmetic, step);
  appendPivot(line, recorded.pivot);
  appendTableau(line, arithmetic, ModelSource{recorded.after});
  return std::string(line.text());
}

std::string recordText(const RunRecord& record) {
  std::string text = enteredTableauLine(record.arithmetic, record.entered) + "\n";
  for (std::size_t k = 0; k < record.steps.size(); ++k) {
    text += stepLine(record.arithmetic, static_cast<int>(k + 1), record.steps[k]) + "\n";
  }
  return text;
}

}  // namespace kvadrix5
