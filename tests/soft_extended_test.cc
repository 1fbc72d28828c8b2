// The software extended type against two independent oracles: the x87 unit
// (where long double is its 80-bit format) bit for bit, and GNU MPFR at a
// precision of 64 bits with the x87 exponent range (where it was found at
// configure time). Rows with a result worked out by hand run everywhere.
//
// KVADRIX5_EXTENDED_OPERATIONS sets the number of random operations checked
// against the x87 unit (default 10^7; 10^6 under the sanitizers), a tenth
// of it, at most 10^6, against MPFR; KVADRIX5_EXTENDED_SEED the seed.
#include "core/soft_extended.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>


#if KVADRIX5_HAVE_MPFR
#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>
#endif

namespace kvadrix5 {
namespace {

constexpr bool kLongDoubleIsX87 = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// The sanitizer build runs a tenth of the operations.
#if defined(__SANITIZE_ADDRESS__)
#define KVADRIX5_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVADRIX5_SANITIZED 1
#endif
#endif
#ifdef KVADRIX5_SANITIZED
constexpr std::uint64_t kDefaultOperations = 1000000;
#else
constexpr std::uint64_t kDefaultOperations = 10000000;
#endif

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

std::uint64_t operationCount() { return environmentNumber("KVADRIX5_EXTENDED_OPERATIONS", kDefaultOperations); }
std::uint64_t seed() { return environmentNumber("KVADRIX5_EXTENDED_SEED", 20261201); }

SoftExtended value(bool negative, std::uint64_t significand, std::int32_t exponent) {
  return SoftExtended(negative, significand, exponent);
}

std::string describe(SoftExtended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%c0x%016llxp%+d", v.negative ? '-' : '+',
                static_cast<unsigned long long>(v.significand), v.exponent - 63);
  return text;
}

std::string describe(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

bool identical(SoftExtended a, SoftExtended b) {
  return a.negative == b.negative && a.significand == b.significand && a.exponent == b.exponent;
}

bool identical(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double doubleOf(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// d - (a*b)/c by the operators, each rounded once.
SoftExtended elimination(double a, double b, double c, double d) {
  return SoftExtended(d) - (SoftExtended(a) * SoftExtended(b)) / SoftExtended(c);
}

// The same stored to a double in one pass, as the pivot step forms it; a
// and b are not zero.
double onePassElimination(double a, double b, double c, double d) {
  return eliminationToDouble(d, SoftExtended(a), SoftExtended(b), SoftDivisor(SoftExtended(c)));
}

// ---------------------------------------------------------------------------
// Random operands.

struct Random {
  std::mt19937_64 engine;
  explicit Random(std::uint64_t s) : engine(s) {}

  std::uint64_t bits() { return engine(); }
  int below(int n) { return static_cast<int>(bits() % static_cast<std::uint64_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }

  // A significand with only its top `length` bits free, sometimes, so that
  // exact results, halves and ties come up often.
  std::uint64_t shortened(std::uint64_t fraction, int width) {
    if (below(4) != 0) return fraction;
    const int kept = below(width + 1);
    return kept == 0 ? 0 : fraction & ~((std::uint64_t{1} << (width - kept)) - 1);
  }

  // Every exponent of a finite double, subnormals (an eighth) included.
  double anyDouble() {
    const std::uint64_t sign = bits() & kTop;
    const std::uint64_t field = below(8) == 0 ? 0 : static_cast<std::uint64_t>(between(1, 2046));
    std::uint64_t fraction = shortened(bits() & ((std::uint64_t{1} << 52) - 1), 52);
    if (field == 0 && fraction == 0 && below(4) != 0) fraction = 1 + (bits() & 0xFFFF);
    return doubleOf(sign | field << 52 | fraction);
  }

  double nonZeroDouble() {
    for (;;) {
      const double v = anyDouble();
      if (v != 0) return v;
    }
  }

  // Any value the program can reach, and then some: a 64-bit significand
  // with an exponent from -3300 to 3200; now and then a zero.
  SoftExtended anyExtended() {
    if (below(64) == 0) return value(bits() & 1, 0, 0);
    return value(bits() & 1, kTop | shortened(bits(), 63), between(-3300, 3200));
  }

  // An operand close to a in exponent half of the time, for sums that
  // cancel or round at every alignment.
  SoftExtended near(SoftExtended a) {
    SoftExtended b = anyExtended();
    if (a.significand != 0 && b.significand != 0 && below(2) == 0) {
      b.exponent = a.exponent + between(-70, 70);
      if (below(8) == 0) b.significand = a.significand ^ (bits() & 0xFF);
    }
    return b;
  }

  // A double 2^-56 to 2^14 times the value v, with a significand of its
  // own: the differences of the one-pass elimination on both sides of the
  // edges of its exact window.
  double scaledFrom(SoftExtended v) {
    const double fraction = std::ldexp(static_cast<double>(shortened(bits() >> 12, 52)), -52);
    const double d = std::ldexp(1.0 + fraction, v.exponent + between(-56, 14));
    if (v.significand == 0 || std::isinf(d)) return nonZeroDouble();
    return (bits() & 1) != 0 ? -d : d;
  }

  // A double that is a few last places from the value v.
  double closeTo(SoftExtended v) {
    double d = toDouble(v);
    if (std::isinf(d)) return nonZeroDouble();
    for (int steps = between(-3, 3); steps != 0; steps += steps < 0 ? 1 : -1) {
      d = std::nextafter(d, steps < 0 ? -INFINITY : INFINITY);
    }
    return d;
  }
};

// ---------------------------------------------------------------------------
// The x87 unit as the oracle.

long double x87(SoftExtended v) {
  const long double magnitude = std::ldexp(static_cast<long double>(v.significand), v.exponent - 63);
  return v.negative ? -magnitude : magnitude;
}

SoftExtended fromX87(long double v) {
  const bool negative = std::signbit(v);
  if (v == 0) return value(negative, 0, 0);
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(v), &exponent);  // [1/2, 1)
  return value(negative, static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 1);
}

#define SKIP_WITHOUT_X87() \
  if (!kLongDoubleIsX87) GTEST_SKIP() << "long double is not the x87 extended format here"

// Rounds of random operands against either oracle until `wanted` operations
// are checked or one fails. Each round checks ten operations: four on
// extended operands, the quotient by the divisor prepared from the second,
// their comparison, a store, an elimination by the operators and in one
// pass (d close to the product's quotient half of the time, where the
// difference cancels, and a quarter of the time within a few powers of two
// of it) and a row division.
template <typename Checker>
void checkRandomRounds(Checker& checker, Random& random, std::uint64_t wanted) {
  while (checker.checked < wanted && checker.failures == 0) {
    const SoftExtended a = random.anyExtended();
    checker.operations(a, random.near(a));
    const double x = random.anyDouble();
    const double y = random.anyDouble();
    const double pivot = random.nonZeroDouble();
    const SoftExtended quotient = (SoftExtended(x) * SoftExtended(y)) / SoftExtended(pivot);
    const int choice = random.below(4);
    const double d = choice < 2 ? random.closeTo(quotient) : choice == 2 ? random.scaledFrom(quotient) : random.anyDouble();
    checker.elimination(x, y, pivot, d);
    checker.rowDivision(random.anyDouble(), pivot);
  }
}

struct X87Checker {
  std::uint64_t checked = 0;
  int failures = 0;

  // operands() describes the operands, only when a failure is reported.
  template <typename T, typename Describe>
  void expect(const char* what, T soft, T unit, Describe operands) {
    ++checked;
    if (!identical(soft, unit) && ++failures <= 20) {
      ADD_FAILURE() << what << " of " << operands() << ": software " << describe(soft) << ", x87 "
                    << describe(unit);
    }
  }

  void operations(SoftExtended a, SoftExtended b) {
    const auto operands = [&] { return describe(a) + " and " + describe(b); };
    const long double ua = x87(a);
    const long double ub = x87(b);
    expect("sum", a + b, fromX87(ua + ub), operands);
    expect("difference", a - b, fromX87(ua - ub), operands);
    expect("product", a * b, fromX87(ua * ub), operands);
    if (b.significand != 0) {
      expect("quotient", a / b, fromX87(ua / ub), operands);
      expect("quotient by a prepared divisor", a / SoftDivisor(b), fromX87(ua / ub), operands);
    }
    const int soft = (a <=> b) < 0 ? -1 : (a <=> b) > 0 ? 1 : 0;
    const int unit = ua < ub ? -1 : ua > ub ? 1 : 0;
    ++checked;
    if ((soft != unit || (a == b) != (ua == ub)) && ++failures <= 20) {
      ADD_FAILURE() << "comparison of " << operands() << ": software " << soft << ", x87 " << unit;
    }
    expect("store", toDouble(a), static_cast<double>(ua), [&] { return describe(a); });
  }

  void elimination(double a, double b, double c, double d) {
    const long double unit = static_cast<long double>(d) - static_cast<long double>(a) * b / c;
    const auto operands = [&] { return describe(a) + " " + describe(b) + " " + describe(c) + " " + describe(d); };
    expect("elimination", toDouble(kvadrix5::elimination(a, b, c, d)), static_cast<double>(unit), operands);
    if (a != 0 && b != 0) {
      expect("elimination in one pass", onePassElimination(a, b, c, d), static_cast<double>(unit), operands);
    }
  }

  void rowDivision(double a, double p) {
    expect("row division", toDouble(SoftExtended(a) / SoftExtended(p)),
           static_cast<double>(static_cast<long double>(a) / p), [&] { return describe(a) + " / " + describe(p); });
  }
};

TEST(ExtendedAgainstX87, RandomOperationsBitForBit) {
  SKIP_WITHOUT_X87();
  const std::uint64_t wanted = operationCount();
  Random random(seed());
  X87Checker checker;
  checkRandomRounds(checker, random, wanted);
  EXPECT_GE(checker.checked, wanted);
  RecordProperty("operations", std::to_string(checker.checked));
}

// ---------------------------------------------------------------------------
// Rows of chosen operands, checked against the oracles.

std::vector<std::pair<SoftExtended, SoftExtended>> alignmentRows() {
  // Exponent differences 63 to 66, where the smaller operand's bits fall
  // across and beyond the half-place and sticky positions, with powers of
  // two (whose last place below is half as large), odd and full
  // significands, in every sign combination.
  const std::uint64_t significands[] = {kTop, kTop | 1, 0xFFFFFFFFFFFFFFFF, 0xC000000000000001, 0xAAAAAAAAAAAAAAAB};
  std::vector<std::pair<SoftExtended, SoftExtended>> rows;
  for (int gap = 63; gap <= 66; ++gap) {
    for (const std::uint64_t larger : significands) {
      for (const std::uint64_t smaller : significands) {
        for (int signs = 0; signs < 4; ++signs) {
          rows.emplace_back(value(signs & 1, larger, 7), value(signs & 2, smaller, 7 - gap));
        }
      }
    }
  }
  return rows;
}

TEST(ExtendedAgainstX87, ExponentDifferences63To66) {
  SKIP_WITHOUT_X87();
  X87Checker checker;
  for (const auto& [a, b] : alignmentRows()) {
    checker.operations(a, b);
    checker.operations(b, a);
  }
}

// Values whose store to a double meets a tie, a half or the overflow
// threshold, and the sums that make them.
std::vector<SoftExtended> storeRows() {
  std::vector<SoftExtended> rows;
  for (const std::int32_t exponent : {0, -1022, -1023, -1030, -1074, -1075, -1076, 1023, 1024}) {
    for (const std::uint64_t significand :
         {kTop, kTop | 1u << 10, kTop | 1u << 11, kTop | 3u << 10, kTop | (1u << 10) | 1, 0xFFFFFFFFFFFFFC00,
          0xFFFFFFFFFFFFFBFF, 0xFFFFFFFFFFFFF800, 0xFFFFFFFFFFFFFFFF, kTop | (kTop >> 1)}) {
      rows.push_back(value(false, significand, exponent));
      rows.push_back(value(true, significand, exponent));
    }
  }
  return rows;
}

TEST(ExtendedAgainstX87, StoresAtTiesHalvesAndTheOverflowThreshold) {
  SKIP_WITHOUT_X87();
  X87Checker checker;
  for (const SoftExtended v : storeRows()) {
    checker.expect("store", toDouble(v), static_cast<double>(x87(v)), [&] { return describe(v); });
  }
}

// Quotients as near a tie as a double divisor lets them come: f / p where
// the remainder of the aligned dividend is half the divisor's significand
// plus or minus 2^10 (a double's significand ends in 11 zeros), for
// dividends below the divisor's significand (shifted up by 64) and above
// it (by 63). f's 53-bit significand m solves m * 2^s = (q -+ 1) / 2
// modulo q, q the divisor's (odd) 53-bit significand: the target halved s
// times modulo q, plus q for a dividend above it.
std::vector<std::pair<double, double>> nearTieQuotients() {
  std::vector<std::pair<double, double>> rows;
  for (const int shift : {64, 63}) {
    std::uint64_t divisor = shift == 64 ? (std::uint64_t{1} << 53) - 1 : (std::uint64_t{1} << 52) + 1;
    for (std::size_t wanted = rows.size() + 6; rows.size() < wanted; divisor += shift == 64 ? -2 : 2) {
      for (const std::uint64_t target : {(divisor - 1) / 2, (divisor + 1) / 2}) {
        std::uint64_t m = target;
        for (int i = 0; i < shift; ++i) m = (m % 2 == 0 ? m : m + divisor) / 2;
        if (shift == 63) m += divisor;
        if (m < (std::uint64_t{1} << 52) || m >= (std::uint64_t{1} << 53)) continue;
        rows.emplace_back(std::ldexp(static_cast<double>(m), -52), std::ldexp(static_cast<double>(divisor), -52));
      }
    }
  }
  return rows;
}

// d the given number of doubles away from v.
double stepsFrom(double v, int steps) {
  for (; steps != 0; steps += steps < 0 ? 1 : -1) v = std::nextafter(v, steps < 0 ? -INFINITY : INFINITY);
  return v;
}

// Eliminations over the edges of the one-pass window: d from 2^-54 to
// 2^12 times the quotient 1/3 (exponent -2), in every sign combination;
// d zero of either sign and subnormal; results at the ends of the normal
// doubles and beyond; a d as near the quotient as a double comes, whose
// difference cancels below the window's high word.
std::vector<std::array<double, 4>> windowRows() {
  std::vector<std::array<double, 4>> rows;
  for (int distance = -54; distance <= 12; ++distance) {
    for (const double significand : {1.0, 1.5, 2 - 0x1p-52}) {
      for (int signs = 0; signs < 4; ++signs) {
        rows.push_back({1.0, signs & 1 ? -1.0 : 1.0, 3.0, (signs & 2 ? -1 : 1) * std::ldexp(significand, distance - 2)});
      }
    }
  }
  for (const double d : {0.0, -0.0, 0x1p-1074, -0x1.8p-1030, DBL_MIN, 1.0 / 3, -1.0 / 3}) {
    rows.push_back({1.0, 1.0, 3.0, d});
    rows.push_back({-1.0, 1.0, 3.0, d});
  }
  const std::array<double, 4> edges[] = {
      {0x1p1000, 0x1.fp23, 1.0, -0x1.fp1023},    // beyond the largest double
      {0x1p1000, 0x1.fp22, 1.0, 0x1.fp1022},     // 2^1023 * 1.9375
      {0x1p-1000, 0x1p-21, 1.0, 0x1p-1022},      // -2^-1022, the smallest normal
      {0x1p-1000, 0x1p-21, 1.0, 0x1.0000000000001p-1022},  // below it
      {0x1p-1000, 0x1.8p-22, 1.0, 0x1.7p-1022},  // subnormal
      {0x1p-1000, 0x1.8p-22, 1.0, -0x1p-1023},
      // 1 + (1 - 2^-64): a tie that carries into 2.
      {-(0x1p32 - 1), 0x1p32 + 1, 0x1p64, 1.0},
  };
  rows.insert(rows.end(), std::begin(edges), std::end(edges));
  return rows;
}

TEST(ExtendedAgainstX87, QuotientsNearATieAndTheEdgesOfTheOnePassElimination) {
  SKIP_WITHOUT_X87();
  X87Checker checker;
  for (const auto& [f, p] : nearTieQuotients()) {
    checker.operations(SoftExtended(f), SoftExtended(p));
    // Differences that keep the quotient's last bits in the stored double.
    const double nearest = toDouble(SoftExtended(f) / SoftExtended(p));
    for (int steps = -3; steps <= 3; ++steps) checker.elimination(f, 1.0, p, stepsFrom(nearest, steps));
  }
  for (const auto& [a, b, c, d] : windowRows()) checker.elimination(a, b, c, d);
  EXPECT_EQ(checker.failures, 0);
}

TEST(ExtendedAgainstX87, PowersOfTenOfTheNumberTexts) {
  SKIP_WITHOUT_X87();
  Random random(seed() + 10);
  X87Checker checker;
  for (int k = 0; k <= kMaxPowerOfTen; ++k) {
    // The number texts divide by them, prepared, from 16 on.
    const SoftDivisor& divisor = powerOfTenDivisor(k);
    for (int i = 0; i < 1000; ++i) {
      const SoftExtended v = SoftExtended(std::fabs(random.anyDouble()));
      checker.expect("quotient by 10^k", v / divisor, fromX87(x87(v) / x87(divisor.value)),
                     [&] { return describe(v) + " / 10^" + std::to_string(k); });
    }
    const std::string text = "1e" + std::to_string(k);
    // strtold rounds the exact power once, to nearest with ties to even.
    const SoftExtended expected = fromX87(std::strtold(text.c_str(), nullptr));
    EXPECT_TRUE(identical(powerOfTenDivisor(k).value, expected))
        << text << ": " << describe(powerOfTenDivisor(k).value) << " against " << describe(expected);
  }
}

// ---------------------------------------------------------------------------
// GNU MPFR as the oracle: 64 bits, the x87 exponent range, subnormals.

#if KVADRIX5_HAVE_MPFR

struct Mpfr {
  mpfr_t v;
  Mpfr() { mpfr_init2(v, 64); }
  ~Mpfr() { mpfr_clear(v); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
};

// The x87 format: 64-bit significands, the largest finite value below
// 2^16384, subnormals down to 2^-16445 (MPFR writes a value as 0.1... x 2^e).
struct X87Range {
  mpfr_exp_t emin = mpfr_get_emin();
  mpfr_exp_t emax = mpfr_get_emax();
  X87Range() {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
  ~X87Range() {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
};

void setMpfr(mpfr_t target, SoftExtended v) {
  if (v.significand == 0) {
    mpfr_set_zero(target, v.negative ? -1 : 1);
    return;
  }
  mpfr_set_uj_2exp(target, v.significand, v.exponent - 63, MPFR_RNDN);
  if (v.negative) mpfr_neg(target, target, MPFR_RNDN);
}

// Rounds an exact or already rounded result as the x87 unit does.
void finish(mpfr_t target, int ternary) { mpfr_subnormalize(target, ternary, MPFR_RNDN); }

struct MpfrChecker {
  X87Range range;
  std::uint64_t checked = 0;
  int failures = 0;

  template <typename Describe>
  void expect(const char* what, SoftExtended soft, const mpfr_t oracle, Describe operands) {
    ++checked;
    Mpfr mine;
    setMpfr(mine.v, soft);
    if ((!mpfr_equal_p(mine.v, oracle) || mpfr_signbit(mine.v) != mpfr_signbit(oracle)) && ++failures <= 20) {
      char text[96];
      mpfr_snprintf(text, sizeof text, "%Ra", oracle);
      ADD_FAILURE() << what << " of " << operands() << ": software " << describe(soft) << ", MPFR " << text;
    }
  }

  template <typename Describe>
  void expect(const char* what, double soft, const mpfr_t oracle, Describe operands) {
    ++checked;
    const double expected = mpfr_get_d(oracle, MPFR_RNDN);
    if (!identical(soft, expected) && ++failures <= 20) {
      ADD_FAILURE() << what << " of " << operands() << ": software " << describe(soft) << ", MPFR "
                    << describe(expected);
    }
  }

  void operations(SoftExtended a, SoftExtended b) {
    const auto operands = [&] { return describe(a) + " and " + describe(b); };
    Mpfr ma, mb, r;
    setMpfr(ma.v, a);
    setMpfr(mb.v, b);
    finish(r.v, mpfr_add(r.v, ma.v, mb.v, MPFR_RNDN));
    expect("sum", a + b, r.v, operands);
    finish(r.v, mpfr_sub(r.v, ma.v, mb.v, MPFR_RNDN));
    expect("difference", a - b, r.v, operands);
    finish(r.v, mpfr_mul(r.v, ma.v, mb.v, MPFR_RNDN));
    expect("product", a * b, r.v, operands);
    if (b.significand != 0) {
      finish(r.v, mpfr_div(r.v, ma.v, mb.v, MPFR_RNDN));
      expect("quotient", a / b, r.v, operands);
      expect("quotient by a prepared divisor", a / SoftDivisor(b), r.v, operands);
    }
    const int soft = (a <=> b) < 0 ? -1 : (a <=> b) > 0 ? 1 : 0;
    const int cmp = mpfr_cmp(ma.v, mb.v);
    ++checked;
    if (soft != (cmp < 0 ? -1 : cmp > 0 ? 1 : 0) && ++failures <= 20) {
      ADD_FAILURE() << "comparison of " << operands() << ": software " << soft << ", MPFR " << cmp;
    }
    expect("store", toDouble(a), ma.v, [&] { return describe(a); });
  }

  void elimination(double a, double b, double c, double d) {
    Mpfr ma, mb, mc, md, r;
    mpfr_set_d(ma.v, a, MPFR_RNDN);
    mpfr_set_d(mb.v, b, MPFR_RNDN);
    mpfr_set_d(mc.v, c, MPFR_RNDN);
    mpfr_set_d(md.v, d, MPFR_RNDN);
    finish(r.v, mpfr_mul(r.v, ma.v, mb.v, MPFR_RNDN));
    finish(r.v, mpfr_div(r.v, r.v, mc.v, MPFR_RNDN));
    finish(r.v, mpfr_sub(r.v, md.v, r.v, MPFR_RNDN));
    const auto operands = [&] { return describe(a) + " " + describe(b) + " " + describe(c) + " " + describe(d); };
    expect("elimination", toDouble(kvadrix5::elimination(a, b, c, d)), r.v, operands);
    if (a != 0 && b != 0) expect("elimination in one pass", onePassElimination(a, b, c, d), r.v, operands);
  }

  void rowDivision(double a, double p) {
    Mpfr ma, mp, r;
    mpfr_set_d(ma.v, a, MPFR_RNDN);
    mpfr_set_d(mp.v, p, MPFR_RNDN);
    finish(r.v, mpfr_div(r.v, ma.v, mp.v, MPFR_RNDN));
    expect("row division", toDouble(SoftExtended(a) / SoftExtended(p)), r.v,
           [&] { return describe(a) + " / " + describe(p); });
  }
};

TEST(ExtendedAgainstMpfr, RandomOperations) {
  std::uint64_t wanted = operationCount() / 10;
  if (wanted > 1000000) wanted = 1000000;
  // Another stream than the x87 test's, so that together they see more.
  Random random(seed() ^ 0x9E3779B97F4A7C15);
  MpfrChecker checker;
  checkRandomRounds(checker, random, wanted);
  EXPECT_GE(checker.checked, wanted);
}

TEST(ExtendedAgainstMpfr, ChosenRows) {
  MpfrChecker checker;
  for (const auto& [a, b] : alignmentRows()) {
    checker.operations(a, b);
    checker.operations(b, a);
  }
  for (const SoftExtended v : storeRows()) {
    Mpfr m;
    setMpfr(m.v, v);
    checker.expect("store", toDouble(v), m.v, [&] { return describe(v); });
  }
  for (const auto& [f, p] : nearTieQuotients()) {
    checker.operations(SoftExtended(f), SoftExtended(p));
    const double nearest = toDouble(SoftExtended(f) / SoftExtended(p));
    for (int steps = -3; steps <= 3; ++steps) checker.elimination(f, 1.0, p, stepsFrom(nearest, steps));
  }
  for (const auto& [a, b, c, d] : windowRows()) checker.elimination(a, b, c, d);
  for (int k = 0; k <= kMaxPowerOfTen; ++k) {
    Mpfr m;
    finish(m.v, mpfr_ui_pow_ui(m.v, 10, static_cast<unsigned long>(k), MPFR_RNDN));
    checker.expect("power of ten", powerOfTenDivisor(k).value, m.v, [&] { return "10^" + std::to_string(k); });
  }
}

#endif  // KVADRIX5_HAVE_MPFR

// ---------------------------------------------------------------------------
// Results worked out by hand; these hold on every processor.

// 1 + k * 2^-63, the values just above 1 in the extended format.
SoftExtended onePlus(std::uint64_t k) { return value(false, kTop + k, 0); }

TEST(ExtendedByHand, HalvesAndTiesAtTheLastBit) {
  struct Row {
    const char* name;
    SoftExtended result;
    SoftExtended expected;
  };
  const SoftExtended half = value(false, kTop, -64);  // 2^-64: half of 1's last place
  const Row rows[] = {
      // A tie goes to the even significand: down from 1, up from 1 + 2^-63.
      {"1 + 2^-64", SoftExtended(1.0) + half, onePlus(0)},
      {"(1 + 2^-63) + 2^-64", onePlus(1) + half, onePlus(2)},
      {"(1 + 2^-63) - 2^-64", onePlus(1) - half, onePlus(0)},
      {"(1 + 2*2^-63) - 2^-64", onePlus(2) - half, onePlus(2)},
      // Just above and below a half.
      {"1 + (2^-64 + 2^-127)", SoftExtended(1.0) + value(false, kTop | 1, -64), onePlus(1)},
      {"1 + (2^-64 - 2^-128)", SoftExtended(1.0) + value(false, ~std::uint64_t{0}, -65), onePlus(0)},
      // (1 + 2^-63) * 1.5 = 1.5 + 2^-63 + 2^-64: a tie, from an odd significand up.
      {"(1 + 2^-63) * 1.5", onePlus(1) * SoftExtended(1.5), value(false, (kTop | kTop >> 1) + 2, 0)},
      // (1 + 2^-62) * 1.5 = 1.5 + 2^-62 + 2^-63: exact.
      {"(1 + 2^-62) * 1.5", onePlus(2) * SoftExtended(1.5), value(false, (kTop | kTop >> 1) + 3, 0)},
      // (2 - 2^-63)^2 = 4 - 2^-61 + 2^-126: 4 - 2^-61 is a 64-bit value
      // (last place 2^-62), the rest far below a half.
      {"(2 - 2^-63)^2", value(false, ~std::uint64_t{0}, 0) * value(false, ~std::uint64_t{0}, 0),
       value(false, ~std::uint64_t{0} - 1, 1)},
      // 1/3 = 0.0101...: the 65th bit is 1 with more below, so up.
      {"1 / 3", SoftExtended(1.0) / SoftExtended(3.0), value(false, 0xAAAAAAAAAAAAAAAB, -2)},
      // 2/3 has the same digits one place up.
      {"2 / 3", SoftExtended(2.0) / SoftExtended(3.0), value(false, 0xAAAAAAAAAAAAAAAB, -1)},
      // 1/10 = 0.000110011...: 0xCCCC...CCCC followed by 1100..., up.
      {"1 / 10", SoftExtended(1.0) / SoftExtended(10.0), value(false, 0xCCCCCCCCCCCCCCCD, -4)},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(identical(row.result, row.expected))
        << row.name << ": " << describe(row.result) << ", expected " << describe(row.expected);
  }
}

// The quotients near a tie round by their remainder: up when it is above
// half the divisor.
TEST(ExtendedByHand, QuotientsNearATieRoundByTheirRemainder) {
  for (const auto& [f, p] : nearTieQuotients()) {
    const std::uint64_t dividend = SoftExtended(f).significand;
    const std::uint64_t divisor = SoftExtended(p).significand;
    const UInt128 aligned = static_cast<UInt128>(dividend) << (dividend < divisor ? 64 : 63);
    const auto remainder = static_cast<std::uint64_t>(aligned % divisor);
    ASSERT_TRUE(2 * static_cast<UInt128>(remainder) == divisor + 0x800 ||
                2 * static_cast<UInt128>(remainder) == divisor - 0x800)
        << describe(f) << " / " << describe(p) << ": not at a tie's distance";
    const std::uint64_t expected = static_cast<std::uint64_t>(aligned / divisor) + (2 * remainder > divisor ? 1 : 0);
    EXPECT_EQ((SoftExtended(f) / SoftExtended(p)).significand, expected) << describe(f) << " / " << describe(p);
    EXPECT_EQ((SoftExtended(f) / SoftDivisor(SoftExtended(p))).significand, expected)
        << describe(f) << " / " << describe(p);
  }
}

// The smaller operand 63 to 66 places below the larger one.
TEST(ExtendedByHand, ExponentDifferences63To66) {
  struct Row {
    const char* name;
    SoftExtended result;
    SoftExtended expected;
  };
  const SoftExtended odd = onePlus(1);  // 1 + 2^-63, last place 2^-63
  const SoftExtended two = SoftExtended(2.0);
  const Row rows[] = {
      // Difference 63: the smaller one is a whole last place.
      {"(1 + 2^-63) + 2^-63", odd + value(false, kTop, -63), onePlus(2)},
      {"(1 + 2^-63) - 2^-63", odd - value(false, kTop, -63), onePlus(0)},
      // Difference 64: exactly a half; ties to even.
      {"(1 + 2^-63) + 2^-64", odd + value(false, kTop, -64), onePlus(2)},
      {"(1 + 2^-63) - 2^-64", odd - value(false, kTop, -64), onePlus(0)},
      // Difference 65: a quarter of a last place, and anything short of a
      // half, goes. An odd larger significand stays as it is.
      {"(1 + 2^-63) - 2^-65", odd - value(false, kTop, -65), odd},
      {"(1 + 2^-63) - (2^-64 - 2^-128)", odd - value(false, ~std::uint64_t{0}, -65), odd},
      {"(1 + 2^-63) + (2^-64 - 2^-128)", odd + value(false, ~std::uint64_t{0}, -65), odd},
      {"-(1 + 2^-63) + 2^-65", -odd + value(false, kTop, -65), -odd},
      // Below a power of two the last place is half as large: below 2 the
      // values are 2^-63 apart, so 2 - 2^-64 (difference 65) is a tie
      // between 2 - 2^-63 (odd) and 2 (even).
      {"2 - 2^-63", two - value(false, kTop, -63), value(false, ~std::uint64_t{0}, 0)},
      {"2 - 2^-64", two - value(false, kTop, -64), two},
      {"2 - (2^-64 + 2^-127)", two - value(false, kTop | 1, -64), value(false, ~std::uint64_t{0}, 0)},
      {"2 - (2^-63 - 2^-127)", two - value(false, ~std::uint64_t{0}, -64), value(false, ~std::uint64_t{0}, 0)},
      {"2 - 2^-65", two - value(false, kTop, -65), two},
      // Difference 66: far below the half-place.
      {"-(1 + 2^-63) - 2^-66", -odd - value(false, ~std::uint64_t{0}, -66), -odd},
      {"(1 + 2^-63) + 2^-66", odd + value(false, ~std::uint64_t{0}, -66), odd},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(identical(row.result, row.expected))
        << row.name << ": " << describe(row.result) << ", expected " << describe(row.expected);
  }
}

TEST(ExtendedByHand, SignedZeros) {
  const SoftExtended plus = SoftExtended(0.0);
  const SoftExtended minus = SoftExtended(-0.0);
  const SoftExtended x = SoftExtended(1.75);
  struct Row {
    const char* name;
    SoftExtended result;
    bool negative;
  };
  const Row rows[] = {
      {"+0 + +0", plus + plus, false},   {"-0 + -0", minus + minus, true},  {"+0 + -0", plus + minus, false},
      {"-0 + +0", minus + plus, false},  {"-0 - +0", minus - plus, true},   {"-0 - -0", minus - minus, false},
      {"+0 - -0", plus - minus, false},  {"x - x", x - x, false},           {"-x + x", -x + x, false},
      {"-x - -x", -x - -x, false},       {"+0 * -x", plus * -x, true},      {"-0 * -x", minus * -x, false},
      {"-0 * +0", minus * plus, true},   {"-0 / x", minus / x, true},       {"+0 / -x", plus / -x, true},
      {"-0 / -x", minus / -x, false},    {"-(+0)", -plus, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.result.significand, 0u) << row.name;
    EXPECT_EQ(row.result.negative, row.negative) << row.name;
    EXPECT_EQ(std::signbit(toDouble(row.result)), row.negative) << row.name;
  }
  // A zero added to a value leaves it as it is, sign included.
  EXPECT_TRUE(identical(minus + -x, -x));
  EXPECT_TRUE(identical(-x - plus, -x));
  // Zeros are equal, whatever their signs.
  EXPECT_TRUE(plus == minus);
  EXPECT_TRUE(minus < x && -x < minus);
  // The row division of a 0.0 by a negative pivot stores -0.0.
  EXPECT_TRUE(identical(toDouble(plus / SoftExtended(-4.0)), -0.0));
  // An elimination that cancels exactly stores +0.0.
  EXPECT_TRUE(identical(toDouble(elimination(3.0, 5.0, 1.0, 15.0)), 0.0));
  EXPECT_TRUE(identical(onePassElimination(3.0, 5.0, 1.0, 15.0), 0.0));
  EXPECT_TRUE(identical(onePassElimination(-3.0, 5.0, 1.0, -15.0), 0.0));
  // -0 - x is -x, +0 - -x is x.
  EXPECT_TRUE(identical(onePassElimination(3.0, 5.0, 1.0, -0.0), -15.0));
  EXPECT_TRUE(identical(onePassElimination(-3.0, 5.0, 1.0, 0.0), 15.0));
  EXPECT_TRUE(identical(toDouble(elimination(-0.0, 5.0, 1.0, -0.0)), 0.0));  // -0 - -0
  EXPECT_TRUE(identical(toDouble(elimination(0.0, 5.0, 1.0, -0.0)), -0.0));   // -0 - +0
}

TEST(ExtendedByHand, StoresRoundOnceAtTheDoublesLastPlace) {
  struct Row {
    const char* name;
    SoftExtended v;
    double expected;
  };
  const double tiny = std::numeric_limits<double>::denorm_min();  // 2^-1074
  const Row rows[] = {
      {"1 + 2^-53 (tie, even down)", value(false, kTop | 1u << 10, 0), 1.0},
      {"1 + 3 * 2^-53 (tie, odd up)", value(false, kTop | 3u << 10, 0), 1.0 + 0x1p-51},
      {"1 + 2^-53 + 2^-63 (above the half)", value(false, kTop | (1u << 10) | 1, 0), 1.0 + 0x1p-52},
      {"1 + 2^-53 - 2^-63 (below the half)", value(false, kTop | ((1u << 10) - 1), 0), 1.0},
      {"-(1 + 2^-53)", value(true, kTop | 1u << 10, 0), -1.0},
      {"2 - 2^-54 (carry into the next binade)", value(false, ~std::uint64_t{0} << 9, 0), 2.0},
      // Subnormal doubles: the last place is 2^-1074 whatever the exponent.
      {"2^-1075 (a tie with zero)", value(false, kTop, -1075), 0.0},
      {"2^-1075 + 2^-1138", value(false, kTop | 1, -1075), tiny},
      {"3 * 2^-1075 (tie, odd up)", value(false, kTop | kTop >> 1, -1074), 2 * tiny},
      {"5 * 2^-1076", value(false, kTop | kTop >> 2, -1074), tiny},
      {"2^-1076", value(false, kTop, -1076), 0.0},
      {"-2^-1076 (keeps its sign)", value(true, kTop, -1076), -0.0},
      {"2^-1022 - 2^-1075 (tie, up to the smallest normal)", value(false, ~std::uint64_t{0} << 11, -1023),
       DBL_MIN},
      {"2^-1022 - 2^-1074 (the largest subnormal)", value(false, ~std::uint64_t{0} << 12, -1023),
       DBL_MIN - tiny},
      {"0.75 * 2^-1074", value(false, kTop | kTop >> 1, -1075), tiny},
      // The overflow threshold: DBL_MAX plus half its last place is a tie
      // between DBL_MAX (odd) and 2^1024, so it overflows; just below, not.
      {"DBL_MAX + 2^970 (tie)", value(false, ~std::uint64_t{0} << 10, 1023), INFINITY},
      {"DBL_MAX + 2^970 - 2^960", value(false, (~std::uint64_t{0} << 10) - 1, 1023), DBL_MAX},
      {"-(DBL_MAX + 2^970)", value(true, ~std::uint64_t{0} << 10, 1023), -INFINITY},
      {"2^1024", value(false, kTop, 1024), INFINITY},
      {"2^3000", value(false, kTop, 3000), INFINITY},
      {"2^-3000", value(true, kTop, -3000), -0.0},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(identical(toDouble(row.v), row.expected))
        << row.name << ": " << describe(toDouble(row.v)) << ", expected " << describe(row.expected);
  }
}

// Values come in exactly: a double's 53 bits (or fewer, for a subnormal)
// are the top of the 64-bit significand, and back out unchanged.
TEST(ExtendedByHand, DoublesComeInExactly) {
  const double values[] = {1.0, -1.0, 0.1, 3.0, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_MIN / 3,
                           std::numeric_limits<double>::denorm_min(), -0x1.fffffffffffffp-1023};
  for (const double v : values) EXPECT_TRUE(identical(toDouble(SoftExtended(v)), v)) << describe(v);
  EXPECT_TRUE(identical(SoftExtended(1.5), value(false, kTop | kTop >> 1, 0)));
  EXPECT_TRUE(identical(SoftExtended(-0x1p-1074), value(true, kTop, -1074)));
  EXPECT_TRUE(identical(SoftExtended(0x1.8p-1073), value(false, kTop | kTop >> 1, -1073)));
  EXPECT_TRUE(identical(SoftExtended(DBL_MAX), value(false, ~std::uint64_t{0} << 11, 1023)));
}

// The result stored is the double nearest to the 64-bit result, not to the
// exact value: here the elimination's exact value 1 + 2^-53 + 2^-70 rounds
// to 1 + 2^-53 in 64 bits, a tie that the store sends down to 1.
TEST(ExtendedByHand, TheStoreRoundsTheRoundedResult) {
  EXPECT_TRUE(identical(toDouble(elimination(0x1.00002p-53, 1.0, -1.0, 1.0)), 1.0));
  EXPECT_TRUE(identical(onePassElimination(0x1.00002p-53, 1.0, -1.0, 1.0), 1.0));
  // (2^32 - 1)(2^32 + 1) / 2^64 = 1 - 2^-64 exactly, and 1 + (1 - 2^-64) is
  // a tie between 2 - 2^-63 (odd) and 2: the rounding to 64 bits carries
  // into the next power of two.
  EXPECT_TRUE(identical(toDouble(elimination(-(0x1p32 - 1), 0x1p32 + 1, 0x1p64, 1.0)), 2.0));
  EXPECT_TRUE(identical(onePassElimination(-(0x1p32 - 1), 0x1p32 + 1, 0x1p64, 1.0), 2.0));
  EXPECT_TRUE(identical(toDouble(SoftExtended(0x1.00002p-53) + SoftExtended(1.0)), 1.0));
}

// Two elimination steps d - (a*b)/c whose stored results other formats
// get wrong by one last place (binary128, and a rounding of a difference
// at an exponent gap of 65 that drops a last place). The expected doubles
// are the x87 unit's: each operation in 80 bits, then the store.
TEST(ExtendedByHand, TwoKnownEliminations) {
  struct Row {
    double a, b, c, d, expected;
  };
  const Row rows[] = {
      {-0x1.388afbe8960bep+21, 0x1.bf10906d86dbbp+20, -0x1.3fc8526c2fc06p-13, -0x1.4b2853f3b16a4p+12,
       -0x1.b4f18c05e463ep+54},
      {0x1.1ab765748ff3dp+0, 1.0, 0x1.14d32162ff1dep+0, 0x1.a4p-65, -0x1.0572cdaacd245p+0},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(identical(toDouble(elimination(row.a, row.b, row.c, row.d)), row.expected)) << describe(row.d);
    EXPECT_TRUE(identical(onePassElimination(row.a, row.b, row.c, row.d), row.expected)) << describe(row.d);
  }
}

TEST(ExtendedByHand, ComparisonsByValue) {
  const SoftExtended ordered[] = {SoftExtended(-DBL_MAX), value(true, kTop | 1, 0), SoftExtended(-1.0),
                                  value(true, kTop, -3000), SoftExtended(0.0), value(false, kTop, -3000),
                                  SoftExtended(1.0), onePlus(1), value(false, kTop, 3000)};
  for (std::size_t i = 0; i < std::size(ordered); ++i) {
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
      EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
      EXPECT_EQ(ordered[i] >= ordered[j], i >= j) << i << " " << j;
    }
  }
}

TEST(ExtendedByHand, PowersOfTenUpTo10To27AreExact) {
  // 10^k = 5^k * 2^k, and 5^27 < 2^64.
  std::uint64_t five = 1;
  for (int k = 0; k <= 27; ++k) {
    const SoftExtended p = powerOfTenDivisor(k).value;
    const int zeros = std::countl_zero(five);
    EXPECT_TRUE(identical(p, value(false, five << zeros, k + 63 - zeros))) << k << ": " << describe(p);
    five *= 5;
  }
  // 5^28 needs 66 bits: its top 64, 0x813F3978F8940984, are followed by
  // 01, a quarter of a last place: down.
  EXPECT_TRUE(identical(powerOfTenDivisor(28).value, value(false, 0x813F3978F8940984, 93)));
}

// The number texts' last step: the held digits as the integer nearest to
// the scaled magnitude.
TEST(ExtendedByHand, NearestIntegerGoesToEven) {
  const std::pair<SoftExtended, std::uint64_t> rows[] = {
      {SoftExtended(0.0), 0},
      {SoftExtended(0.25), 0},                     // 65 bits below the point
      {SoftExtended(0.5), 0},                      // a tie at 64 bits below: even, down
      {value(false, kTop | 1, -1), 1},             // just above the half
      {SoftExtended(0.75), 1},
      {value(false, kTop | 1, 0), 1},              // 1 + 2^-63
      {SoftExtended(1.5), 2},
      {SoftExtended(2.5), 2},
      {SoftExtended(3.5), 4},
      {SoftExtended(0x1p52 + 0.5), 4503599627370496},
      {SoftExtended(0x1p62), std::uint64_t{1} << 62},
      {value(false, ~std::uint64_t{0}, 62), kTop},  // 2^63 - 1/2: a tie, up to the even 2^63
  };
  for (const auto& [v, expected] : rows) EXPECT_EQ(nearestInteger(v), expected) << describe(v);
}

// A value outside the form the type documents is a programming error,
// caught where assertions are on.
TEST(ExtendedByHandDeathTest, PreconditionsAreAsserted) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are off in this build";
#endif
  EXPECT_DEATH(value(false, kTop >> 1, 0), "isNormalised");                    // top bit clear
  EXPECT_DEATH(value(false, 0, 5), "isNormalised");                            // a zero with an exponent
  EXPECT_DEATH(value(false, kTop, SoftExtended::kMaxExponent + 1), "isNormalised");
  EXPECT_DEATH(value(true, kTop, SoftExtended::kMinExponent - 1), "isNormalised");
  EXPECT_DEATH(SoftExtended(1.0) / SoftExtended(0.0), "significand != 0");
  EXPECT_DEATH(SoftDivisor(SoftExtended(-0.0)), "significand != 0");
  EXPECT_DEATH(powerOfTenDivisor(kMaxPowerOfTen + 1), "kMaxPowerOfTen");
  // A product beyond the x87 range, which the program never forms.
  EXPECT_DEATH(value(false, kTop, 9000) * value(false, kTop, 9000), "isNormalised");
}

}  // namespace
}  // namespace kvadrix5
