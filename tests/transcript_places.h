// A run's model as its transcript holds it, for comparing the model a run
// told its observer with the one read back from its transcript: each
// decimal cell rounded to the transcript's four decimals (its 10:4 text
// read back), fractions as they are. Shared by the tests and the fuzzer.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "core/decimal_conversion.h"
#include "output/number_text.h"
#include "record/run_record.h"

namespace kvadrix5::testing {

// The largest doubles are written "1.8E+0308", beyond the double range:
// the nearest double, the largest, stands for that text.
inline double atTranscriptPlaces(double value) {
  const std::string text = fixedText(value, 10, 4);
  const std::size_t start = text.find_first_not_of(' ');
  double read = 0;
  const auto result = decimalToDouble(text.data() + start, text.data() + text.size(), read);
  if (result.ec == std::errc::result_out_of_range) {
    return std::copysign(std::numeric_limits<double>::max(), value);
  }
  return read;
}

// The first `tableaux` tableaux of the run (the entered one, then steps),
// with decimals at the transcript's places.
inline RunRecord atTranscriptPlaces(RunRecord record, int tableaux) {
  record.decimalsKnown = 4;
  if (tableaux < 1) record.entered = RecordedTableau{};
  record.steps.resize(tableaux > 1 ? static_cast<std::size_t>(tableaux - 1) : 0);
  if (record.arithmetic == ArithmeticMode::Decimal) {
    for (RecordedCell& cell : record.entered.cells) cell.decimal = atTranscriptPlaces(cell.decimal);
    for (RecordedStep& step : record.steps) {
      for (RecordedCell& cell : step.after.cells) cell.decimal = atTranscriptPlaces(cell.decimal);
    }
  }
  return record;
}

// The same model to the bit: a -0.0 is not a 0.0.
inline bool sameCellBits(const RecordedTableau& a, const RecordedTableau& b) {
  if (a.cells.size() != b.cells.size()) return false;
  for (std::size_t k = 0; k < a.cells.size(); ++k) {
    if (std::bit_cast<std::uint64_t>(a.cells[k].decimal) != std::bit_cast<std::uint64_t>(b.cells[k].decimal)) {
      return false;
    }
  }
  return true;
}

inline bool sameModel(const RunRecord& a, const RunRecord& b) {
  if (!(a == b) || !sameCellBits(a.entered, b.entered)) return false;
  for (std::size_t k = 0; k < a.steps.size(); ++k) {
    if (!sameCellBits(a.steps[k].after, b.steps[k].after)) return false;
  }
  return true;
}

}  // namespace kvadrix5::testing
