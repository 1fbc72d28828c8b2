#include "core/pivot.h"

#include <array>
#include <cassert>

#include "core/big_integer.h"
#include "core/extended.h"
#include "core/failure.h"
#include "core/fraction.h"
#include "core/int128.h"

namespace kvadrix5 {

namespace {

template <typename Unsigned>
Unsigned remainderOf(UInt128 value, Unsigned divisor) {
  if ((value >> 64) == 0) return static_cast<Unsigned>(static_cast<std::uint64_t>(value) % divisor);
  return static_cast<Unsigned>(value % divisor);
}

template <typename Unsigned>
UInt128 quotientOf(UInt128 value, Unsigned divisor) {
  if ((value >> 64) == 0) return static_cast<std::uint64_t>(value) / divisor;
  return value / divisor;
}

BigInt bigOf(UInt128 magnitude, bool negative) {
  BigInt value(static_cast<std::uint64_t>(magnitude >> 64));
  value <<= 64;
  value += static_cast<std::uint64_t>(magnitude);
  if (negative) value.backend().negate();
  return value;
}

// Stores magnitude / denominator with the sign, both already in lowest
// terms, the denominator within 64 bits: on the fast path when the
// numerator fits too.
void storeReduced(UInt128 magnitude, bool negative, std::uint64_t denominator, Integer& cellNumerator,
                  Integer& cellDenominator) {
  constexpr UInt128 kMax64 = 0x7FFFFFFFFFFFFFFFu;
  // -2^63 is representable, +2^63 is not.
  if (magnitude <= (negative ? kMax64 + 1 : kMax64)) [[likely]] {
    const auto low = static_cast<std::uint64_t>(magnitude);
    cellNumerator = static_cast<std::int64_t>(negative ? 0u - low : low);
  } else {
    cellNumerator = integerOf(bigOf(magnitude, negative));
  }
  cellDenominator = static_cast<std::int64_t>(denominator);
}

// Stores the exact fraction numerator / (factors[0] * ... * factors[N-1])
// in lowest terms with a positive denominator; false, storing nothing, when
// the reduced denominator leaves 63 bits (the big path then holds it).
// Unsigned holds every factor's magnitude. The common factor is found one
// factor of the denominator at a time: gcd(x, f*g) = gcd(x, f) *
// gcd(x / gcd(x, f), g), so only greatest common divisors of one factor's
// width are ever needed, and the reduced denominator is the product of the
// reduced factors.
template <typename Unsigned, typename Signed, std::size_t N>
[[gnu::always_inline]] inline bool storeFraction(Int128 numerator, const std::array<Signed, N>& factors, Integer& cellNumerator,
                   Integer& cellDenominator) {
  bool negative = numerator < 0;
  UInt128 magnitude = negative ? UInt128{0} - static_cast<UInt128>(numerator) : static_cast<UInt128>(numerator);
  for (const Signed factor : factors) {
    // No factor is 0: the dialog refuses a denominator of 0, typed or in a
    // data file, every fraction stored here has a denominator of at least
    // 1, and the pivot's numerator is not 0.
    assert(factor != 0);
    if (factor < 0) negative = !negative;
  }
  if (magnitude == 0) {
    cellNumerator = 0;
    cellDenominator = 1;
    return true;
  }
  std::uint64_t denominator = 1;
  for (const Signed factor : factors) {
    Unsigned part = magnitudeOf(factor);
    // A factor of ±1 (every denominator of an integer tableau, and a pivot
    // of ±1) shares nothing with the numerator and leaves the denominator
    // as it is: neither its remainder nor a gcd is needed.
    if (part == 1) continue;
    const Unsigned remainder = remainderOf(magnitude, part);
    const Unsigned common = remainder == 0 ? part : greatestCommonDivisor(remainder, part);
    if (common != 1) {
      magnitude = quotientOf(magnitude, common);
      part /= common;
    }
    if (__builtin_mul_overflow(denominator, std::uint64_t{part}, &denominator)) return false;
  }
  if (denominator > 0x7FFFFFFFFFFFFFFFu) return false;
  storeReduced(magnitude, negative, denominator, cellNumerator, cellDenominator);
  return true;
}

Int128 product(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return Int128{static_cast<std::int64_t>(a) * b} * (static_cast<std::int64_t>(c) * d);
}

// a * b * c * d, false when it leaves 128 bits.
bool product(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, Int128& result) {
  return !__builtin_mul_overflow(Int128{a} * b, Int128{c}, &result) &&
         !__builtin_mul_overflow(result, Int128{d}, &result);
}

bool isNarrow(const Integer& v) { return v.fitsIn32(); }

std::int32_t narrow(const Integer& v) { return static_cast<std::int32_t>(v.small()); }

// The cells a rational elimination reads: the cell, its row's factor in
// the pivot column, its column's factor in the pivot row, and the pivot.
struct EliminationCell {
  Integer& numerator;
  Integer& denominator;
  const Integer& rowNumerator;       // n_ic
  const Integer& rowDenominator;     // d_ic
  const Integer& columnNumerator;    // n_rj
  const Integer& columnDenominator;  // d_rj
  const Integer& pivotNumerator;
  const Integer& pivotDenominator;
};

void bigElimination(const EliminationCell& x);

// n_ij/d_ij - (n_ic/d_ic)(n_rj/d_rj)/(n_rc/d_rc), exactly, every integer
// within 32 bits: no product of four leaves 128 bits. A reduced
// denominator beyond 63 bits takes the big path.
void narrowElimination(const EliminationCell& x) {
  const std::int32_t nij = narrow(x.numerator);
  const std::int32_t dij = narrow(x.denominator);
  const std::int32_t dic = narrow(x.rowDenominator);
  const std::int32_t drj = narrow(x.columnDenominator);
  const std::int32_t pn = narrow(x.pivotNumerator);
  const Int128 numerator = product(nij, dic, drj, pn) -
                           product(narrow(x.rowNumerator), dij, narrow(x.columnNumerator), narrow(x.pivotDenominator));
  const std::array<std::int32_t, 4> factors{dij, dic, drj, pn};
  if (!storeFraction<std::uint32_t>(numerator, factors, x.numerator, x.denominator)) bigElimination(x);
}

// The same within 64 bits; false, storing nothing, when an intermediate
// leaves 128 bits or the reduced denominator 63.
bool wideElimination(const EliminationCell& x) {
  const std::int64_t dij = x.denominator.small();
  const std::int64_t dic = x.rowDenominator.small();
  const std::int64_t drj = x.columnDenominator.small();
  const std::int64_t pn = x.pivotNumerator.small();
  Int128 kept = 0;
  Int128 taken = 0;
  Int128 numerator = 0;
  if (!product(x.numerator.small(), dic, drj, pn, kept) ||
      !product(x.rowNumerator.small(), dij, x.columnNumerator.small(), x.pivotDenominator.small(), taken) ||
      __builtin_sub_overflow(kept, taken, &numerator)) {
    return false;
  }
  const std::array<std::int64_t, 4> factors{dij, dic, drj, pn};
  return storeFraction<std::uint64_t>(numerator, factors, x.numerator, x.denominator);
}

// numerator / denominator in lowest terms with a positive denominator.
void storeBigFraction(BigInt numerator, BigInt denominator, Integer& cellNumerator, Integer& cellDenominator) {
  if (numerator.is_zero()) {
    cellNumerator = 0;
    cellDenominator = 1;
    return;
  }
  const BigInt common = boost::multiprecision::gcd(numerator, denominator);
  numerator /= common;
  denominator /= common;
  if (denominator.sign() < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  cellNumerator = integerOf(std::move(numerator));
  cellDenominator = integerOf(std::move(denominator));
}

void bigElimination(const EliminationCell& x) {
  const BigInt dij = bigValue(x.denominator);
  const BigInt dic = bigValue(x.rowDenominator);
  const BigInt drj = bigValue(x.columnDenominator);
  const BigInt pn = bigValue(x.pivotNumerator);
  BigInt numerator = bigValue(x.numerator) * dic * drj * pn -
                     bigValue(x.rowNumerator) * dij * bigValue(x.columnNumerator) * bigValue(x.pivotDenominator);
  storeBigFraction(std::move(numerator), dij * dic * drj * pn, x.numerator, x.denominator);
}

bool allSmall(const EliminationCell& x) {
  return x.numerator.isSmall() && x.denominator.isSmall() && x.rowNumerator.isSmall() &&
         x.rowDenominator.isSmall() && x.columnNumerator.isSmall() && x.columnDenominator.isSmall() &&
         x.pivotNumerator.isSmall() && x.pivotDenominator.isSmall();
}

bool allNarrow(const EliminationCell& x) {
  return isNarrow(x.numerator) && isNarrow(x.denominator) && isNarrow(x.rowNumerator) &&
         isNarrow(x.rowDenominator) && isNarrow(x.columnNumerator) && isNarrow(x.columnDenominator) &&
         isNarrow(x.pivotNumerator) && isNarrow(x.pivotDenominator);
}

// One cell on the first path its integers allow, from the one the caller
// names on.
void eliminate(const EliminationCell& x, RationalPath path) {
  if (path == RationalPath::Narrow && allNarrow(x)) return narrowElimination(x);
  if (path != RationalPath::Big && allSmall(x) && wideElimination(x)) return;
  bigElimination(x);
}

// Whether every integer of the block lies within 32 bits, so that the
// eliminations, which read only the block's cells before any of them is
// written, all take the narrow path.
bool narrowBlock(const Grid<Integer>& num, const Grid<Integer>& den, std::int32_t m, std::int32_t n) {
  bool narrowAll = true;
  for (std::int32_t i = 1; i <= m; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) narrowAll &= isNarrow(num[i][j]) & isNarrow(den[i][j]);
  }
  return narrowAll;
}

// Every elimination of a block whose integers all lie within 32 bits, read
// straight from the grids as the old 32-bit cells were.
void narrowEliminations(Grid<Integer>& num, Grid<Integer>& den, std::int32_t m, std::int32_t n, std::int32_t r,
                        std::int32_t c) {
  const std::int32_t pn = narrow(num[r][c]);
  const std::int32_t pd = narrow(den[r][c]);
  for (std::int32_t i = 1; i <= m; ++i) {
    if (i == r) continue;
    const std::int32_t nic = narrow(num[i][c]);
    const std::int32_t dic = narrow(den[i][c]);
    for (std::int32_t j = 1; j <= n; ++j) {
      if (j == c) continue;
      const std::int32_t nij = narrow(num[i][j]);
      const std::int32_t dij = narrow(den[i][j]);
      const std::int32_t drj = narrow(den[r][j]);
      const Int128 numerator = product(nij, dic, drj, pn) - product(nic, dij, narrow(num[r][j]), pd);
      const std::array<std::int32_t, 4> factors{dij, dic, drj, pn};
      if (!storeFraction<std::uint32_t>(numerator, factors, num[i][j], den[i][j])) [[unlikely]] {
        // The cell is as it was: storeFraction stored nothing.
        bigElimination({num[i][j], den[i][j], num[i][c], den[i][c], num[r][j], den[r][j], num[r][c], den[r][c]});
      }
    }
  }
}

void rationalEliminations(Grid<Integer>& num, Grid<Integer>& den, std::int32_t m, std::int32_t n, std::int32_t r,
                          std::int32_t c, RationalPath path) {
  if (path == RationalPath::Narrow && narrowBlock(num, den, m, n)) return narrowEliminations(num, den, m, n, r, c);
  for (std::int32_t i = 1; i <= m; ++i) {
    if (i == r) continue;
    for (std::int32_t j = 1; j <= n; ++j) {
      if (j == c) continue;
      eliminate({num[i][j], den[i][j], num[i][c], den[i][c], num[r][j], den[r][j], num[r][c], den[r][c]}, path);
    }
  }
}

// n_rj/d_rj divided by pn/pd: (n_rj * pd) / (d_rj * pn).
void divideCell(Integer& numerator, Integer& denominator, const Integer& pn, const Integer& pd, RationalPath path) {
  if (path != RationalPath::Big && numerator.isSmall() && denominator.isSmall() && pn.isSmall() && pd.isSmall()) {
    // The product of two 64-bit integers fits in 128 bits.
    const Int128 product = Int128{numerator.small()} * pd.small();
    const std::array<std::int64_t, 2> factors{denominator.small(), pn.small()};
    if (storeFraction<std::uint64_t>(product, factors, numerator, denominator)) return;
  }
  storeBigFraction(bigValue(numerator) * bigValue(pd), bigValue(denominator) * bigValue(pn), numerator, denominator);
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

void pivotStep(Tableau& tableau, ArithmeticMode mode, std::int32_t row, std::int32_t column, RationalPath path) {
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
    rationalEliminations(num, den, m, n, r, c, path);
  }

  // 3. Saving the pivot, in both representations.
  const double p = x[r][c];
  const Integer pn = num[r][c];
  const Integer pd = den[r][c];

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
    for (std::int32_t j = 1; j <= n; ++j) divideCell(num[r][j], den[r][j], pn, pd, path);
  }

  // 6. Setting the pivot, in both representations.
  x[r][c] = 1.0;
  num[r][c] = 1;
  den[r][c] = 1;

  // 7. Counting.
  ++tableau.stepCount;
}

}  // namespace kvadrix5
