/*
 * Turns live tableaux into the record's own model and collects them into a run. Each cell of a
 * Rational tableau is reduced to one canonical fraction, by machine integers when both parts are
 * small and by big integers otherwise, so that equal values compare equal. The recorder needs the
 * entered tableau before the first step, because later steps take their arithmetic from it.
 */
#include "record/run_record.h"

#include <cassert>
#include <cstdint>
#include <numeric>

#include "core/big_integer.h"

namespace kvadrix5 {

RecordedCell recordedFraction(RecordedInteger numerator, RecordedInteger denominator) {
  assert(denominator != 0);
  RecordedCell cell;
  // The default cell is already 0/1, so 0/7 and 0/-3 give the same record.
  if (numerator == 0) return cell;
  const RecordedInteger divisor = boost::multiprecision::gcd(numerator, denominator);
  cell.numerator = numerator / divisor;
  cell.denominator = denominator / divisor;
  // The divisor is positive, so the sign is still where it was: 6/-4 becomes 3/-2 here, then -3/2.
  if (cell.denominator < 0) {
    cell.numerator = -cell.numerator;
    cell.denominator = -cell.denominator;
  }
  return cell;
}

RecordedCell recordedCellFraction(const Integer& numerator, const Integer& denominator) {
  // Within 32 bits the reduction takes machine integers: most cells are such.
  const auto within32 = [](const Integer& v) { return v.isSmall() && v.small() >= INT32_MIN && v.small() <= INT32_MAX; };
  // The 32-bit bound leaves room in 64 bits to negate even INT32_MIN, which the gcd and the sign
  // change below rely on.
  if (!within32(numerator) || !within32(denominator)) return recordedFraction(bigValue(numerator), bigValue(denominator));
  std::int64_t over = numerator.small();
  std::int64_t under = denominator.small();
  assert(under != 0);
  RecordedCell cell;
  if (over == 0) return cell;
  const std::int64_t common = std::gcd(over, under);
  over /= common;
  under /= common;
  if (under < 0) {
    over = -over;
    under = -under;
  }
  cell.numerator = over;
  cell.denominator = under;
  return cell;
}

std::string recordedLabel(const std::string& label) {
  const std::size_t start = label.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : label.substr(start);
}

RecordedTableau recordedTableau(const Tableau& tableau, ArithmeticMode arithmetic) {
  RecordedTableau recorded;
  recorded.rowCount = shownCount(tableau.rowCount);
  recorded.columnCount = shownCount(tableau.columnCount);
  for (int i = 1; i <= recorded.rowCount; ++i) recorded.rowLabels.push_back(recordedLabel(tableau.rowLabels[i]));
  for (int j = 1; j <= recorded.columnCount; ++j) {
    recorded.columnLabels.push_back(recordedLabel(tableau.columnLabels[j]));
  }
  recorded.cells.reserve(static_cast<std::size_t>(recorded.rowCount * recorded.columnCount));
  for (int i = 1; i <= recorded.rowCount; ++i) {
    for (int j = 1; j <= recorded.columnCount; ++j) {
      if (arithmetic == ArithmeticMode::Decimal) {
        // The fraction stays 0/1, as equality compares it in Decimal cells too.
        RecordedCell cell;
        cell.decimal = tableau.decimalCells[i][j];
        recorded.cells.push_back(std::move(cell));
      } else {
        recorded.cells.push_back(recordedCellFraction(tableau.numerators[i][j], tableau.denominators[i][j]));
      }
    }
  }
  return recorded;
}

RecordedPivot recordedPivot(const Tableau& before, int row, int column) {
  // The labels must be read before the step, which gives the pivot row the column's label.
  return RecordedPivot{row, column, recordedLabel(before.rowLabels[row]),
                       recordedLabel(before.columnLabels[column])};
}

void RunRecorder::enteredTableau(ArithmeticMode arithmetic, const Tableau& tableau) {
  // Starting afresh drops the steps of an earlier run.
  record = RunRecord{};
  record.arithmetic = arithmetic;
  record.entered = recordedTableau(tableau, arithmetic);
  tableaux = 1;
}

void RunRecorder::stepTaken(const RecordedPivot& pivot, const Tableau& after) {
  record.steps.push_back(RecordedStep{pivot, recordedTableau(after, record.arithmetic)});
  ++tableaux;
}

}  // namespace kvadrix5
