#include "core/pivot.h"

#include <array>
#include <cassert>

#include "core/extended.h"
#include "core/failure.h"
#include "core/fraction.h"
#include "core/int128.h"

namespace kvadrix5 {

namespace {

std::uint32_t remainderOf(UInt128 value, std::uint32_t divisor) {
  if ((value >> 64) == 0) return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) % divisor);
  return static_cast<std::uint32_t>(value % divisor);
}

UInt128 quotientOf(UInt128 value, std::uint32_t divisor) {
  if ((value >> 64) == 0) return static_cast<std::uint64_t>(value) / divisor;
  return value / divisor;
}

[[noreturn]] void raiseArithmeticOverflow(FailureSite site) {
  raiseFailure(FailureKind::ArithmeticOverflow, "Arithmetic overflow", site);
}

// Stores the exact fraction numerator / (factors[0] * ... * factors[N-1])
// in lowest terms with a positive denominator, or ends the run when that
// form does not fit in 32 bits. The common factor is found one 32-bit factor
// of the denominator at a time: gcd(x, f*g) = gcd(x, f) * gcd(x / gcd(x, f), g),
// so only 32-bit greatest common divisors are ever needed, and the reduced
// denominator is the product of the reduced factors.
template <std::size_t N>
void storeFraction(Int128 numerator, const std::array<std::int32_t, N>& factors, std::int32_t& cellNumerator,
                   std::int32_t& cellDenominator, FailureSite site) {
  bool negative = numerator < 0;
  UInt128 magnitude = negative ? UInt128{0} - static_cast<UInt128>(numerator) : static_cast<UInt128>(numerator);
  for (const std::int32_t factor : factors) {
    // No factor is 0: the dialog refuses a typed denominator of 0, the values
    // of a data file stand over 1, every fraction stored here has a
    // denominator of at least 1, and the pivot's numerator is not 0.
    assert(factor != 0);
    if (factor < 0) negative = !negative;
  }
  if (magnitude == 0) {
    cellNumerator = 0;
    cellDenominator = 1;
    return;
  }
  std::uint64_t denominator = 1;
  for (const std::int32_t factor : factors) {
    std::uint32_t part = magnitudeOf(factor);
    // A factor of ±1 (every denominator of an integer tableau, and a pivot
    // of ±1) shares nothing with the numerator and leaves the denominator
    // as it is: neither its remainder nor a gcd is needed.
    if (part == 1) continue;
    const std::uint32_t remainder = remainderOf(magnitude, part);
    const std::uint32_t common = remainder == 0 ? part : greatestCommonDivisor(remainder, part);
    if (common != 1) {
      magnitude = quotientOf(magnitude, common);
      part /= common;
    }
    // Every later factor is at least 1, so a denominator that is already
    // too large stays too large.
    denominator *= part;
    if (denominator > 0x7FFFFFFFu) raiseArithmeticOverflow(site);
  }
  // -2^31 is representable, +2^31 is not.
  if (magnitude > (negative ? UInt128{0x80000000u} : UInt128{0x7FFFFFFFu})) raiseArithmeticOverflow(site);
  const auto low = static_cast<std::uint32_t>(magnitude);
  cellNumerator = static_cast<std::int32_t>(negative ? 0u - low : low);
  cellDenominator = static_cast<std::int32_t>(denominator);
}

Int128 product(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return Int128{static_cast<std::int64_t>(a) * b} * (static_cast<std::int64_t>(c) * d);
}

// x_ij - (x_ic * x_rj) / x_rc for every cell outside row r and column c:
// the product first, then its quotient by the pivot, then the difference,
// each rounded to extended; only the store rounds to double. Where the
// pivot row holds a zero (as in the unit columns of the other rows' basis)
// the product and the quotient are zeros and the difference is exact, so
// double arithmetic gives the same bits, the sign of a zero included: only
// the other columns take the extended operations.
void decimalEliminations(Grid<double>& x, std::int32_t m, std::int32_t n, std::int32_t r, std::int32_t c) {
  // Every quotient has the pivot as its divisor, and each pivot row cell is
  // a factor in every row: both are prepared once.
  const double pivotValue = x[r][c];
  const ExtendedDivisor pivot{Extended(pivotValue)};
  std::array<ExtendedFactor, kMaxDim + 1> pivotRow{};
  std::array<std::int32_t, kMaxDim> extendedColumns{};
  std::array<std::int32_t, kMaxDim> zeroColumns{};
  // x_rj / x_rc for a zero x_rj: a zero of the quotient's sign, so that
  // x_ic times it is the zero (x_ic * x_rj) / x_rc, with no division.
  std::array<double, kMaxDim> zeroQuotients{};
  std::int32_t extendedCount = 0;
  std::int32_t zeroCount = 0;
  for (std::int32_t j = 1; j <= n; ++j) {
    if (j == c) continue;
    if (x[r][j] == 0.0) {
      zeroQuotients[zeroCount] = x[r][j] / pivotValue;
      zeroColumns[zeroCount++] = j;
    } else {
      pivotRow[extendedCount] = ExtendedFactor(x[r][j]);
      extendedColumns[extendedCount++] = j;
    }
  }
  for (std::int32_t i = 1; i <= m; ++i) {
    if (i == r) continue;
    auto& cells = x[i];
    const double factorValue = cells[c];
    if (kEliminationNeedsNonZeroFactors && factorValue == 0.0) {
      // A zero factor makes every product and quotient of the row a zero
      // of their operands' sign and every difference exact, as in the
      // columns under a zero of the pivot row: double arithmetic gives the
      // same bits to the arithmetic that wants factors that are not zero.
      for (std::int32_t k = 0; k < extendedCount; ++k) {
        const std::int32_t j = extendedColumns[k];
        cells[j] = cells[j] - factorValue * x[r][j] / pivotValue;
      }
    } else {
      const auto factor = static_cast<Extended>(factorValue);
      for (std::int32_t k = 0; k < extendedCount; ++k) {
        const std::int32_t j = extendedColumns[k];
        cells[j] = storeElimination(cells[j], factor, pivotRow[k], pivot, FailureSite::DecimalElimination);
      }
    }
    for (std::int32_t k = 0; k < zeroCount; ++k) {
      const std::int32_t j = zeroColumns[k];
      cells[j] = cells[j] - factorValue * zeroQuotients[k];
    }
  }
}

}  // namespace

void pivotStep(Tableau& tableau, ArithmeticMode mode, std::int32_t row, std::int32_t column) {
  const std::int32_t m = tableau.rowCount;
  const std::int32_t n = tableau.columnCount;
  const std::int32_t r = row;
  const std::int32_t c = column;
  assert(m >= 1 && m <= kMaxDim && n >= 1 && n <= kMaxDim);
  assert(r >= 1 && r <= m && c >= 1 && c <= n);
  auto& x = tableau.decimalCells;
  auto& num = tableau.numerators;
  auto& den = tableau.denominators;

  // 1. Label: the pivot row now names the column that entered the basis.
  tableau.rowLabels[r] = tableau.columnLabels[c].substr(0, 3);

  // 2. Eliminations, outside the pivot row and column, in the run's grid only.
  if (mode == ArithmeticMode::Decimal) {
    decimalEliminations(x, m, n, r, c);
  } else {
    const std::int32_t pivotNumerator = num[r][c];
    const std::int32_t pivotDenominator = den[r][c];
    for (std::int32_t i = 1; i <= m; ++i) {
      if (i == r) continue;
      for (std::int32_t j = 1; j <= n; ++j) {
        if (j == c) continue;
        // n_ij/d_ij - (n_ic/d_ic)(n_rj/d_rj)/(n_rc/d_rc), exactly.
        const Int128 numerator = product(num[i][j], den[i][c], den[r][j], pivotNumerator) -
                                 product(num[i][c], den[i][j], num[r][j], pivotDenominator);
        const std::array<std::int32_t, 4> factors{den[i][j], den[i][c], den[r][j], pivotNumerator};
        storeFraction(numerator, factors, num[i][j], den[i][j], FailureSite::RationalElimination);
      }
    }
  }

  // 3. Saving the pivot, in both representations.
  const double p = x[r][c];
  const std::int32_t pn = num[r][c];
  const std::int32_t pd = den[r][c];

  // 4. Clearing the pivot column, in both representations.
  for (std::int32_t i = 1; i <= m; ++i) {
    x[i][c] = 0.0;
    num[i][c] = 0;
    den[i][c] = 1;
  }

  // 5. Dividing the pivot row, the pivot column included, in the run's grid only.
  if (mode == ArithmeticMode::Decimal) {
    const ExtendedDivisor divisor{Extended(p)};
    for (std::int32_t j = 1; j <= n; ++j) {
      x[r][j] = storeDouble(static_cast<Extended>(x[r][j]) / divisor, FailureSite::DecimalRowDivision);
    }
  } else {
    for (std::int32_t j = 1; j <= n; ++j) {
      const Int128 numerator = Int128{static_cast<std::int64_t>(num[r][j]) * pd};
      const std::array<std::int32_t, 2> factors{den[r][j], pn};
      storeFraction(numerator, factors, num[r][j], den[r][j], FailureSite::RationalRowDivision);
    }
  }

  // 6. Setting the pivot, in both representations.
  x[r][c] = 1.0;
  num[r][c] = 1;
  den[r][c] = 1;

  // 7. Counting.
  ++tableau.stepCount;
}

}  // namespace kvadrix5
