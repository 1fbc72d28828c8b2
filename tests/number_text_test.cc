#include "output/number_text.h"

#include <gtest/gtest.h>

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

#include "core/soft_extended.h"

namespace kvadrix5 {
namespace {

struct IntegerCase {
  std::int64_t value;
  int width;
  const char* expected;
};

TEST(IntegerText, FieldAndBare) {
  const std::vector<IntegerCase> cases = {
      {0, 0, "0"},
      {7, 2, " 7"},
      {-7, 2, "-7"},
      {12, 6, "    12"},
      {123, 2, "123"},  // longer than the field: written whole
      {100, 2, "100"},
      {-1, -3, "-1"},   // no field
      {2147483647, 5, "2147483647"},
      {-2147483648LL, 12, " -2147483648"},
      {std::numeric_limits<std::int64_t>::max(), 0, "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::min(), 21, " -9223372036854775808"},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(integerText(c.value, c.width), c.expected) << c.value << " in " << c.width;
  }
}

struct FixedCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

void expectFixed(const std::vector<FixedCase>& cases) {
  for (const FixedCase& c : cases) {
    EXPECT_EQ(fixedText(c.value, c.width, c.decimals), c.expected)
        << std::hexfloat << c.value << " at " << c.width << ":" << c.decimals;
  }
}

const double kTwo70 = std::ldexp(1.0, 70);
const double kTwo120 = std::ldexp(1.0, 120);

TEST(FixedText, ScreenAndTranscriptCells) {
  expectFixed({
      {2.0, 6, 2, "  2.00"},
      {1.0, 6, 2, "  1.00"},
      {-3.5, 6, 2, " -3.50"},
      {10.0, 6, 2, " 10.00"},
      {11.75, 6, 2, " 11.75"},
      {0.5, 6, 2, "  0.50"},
      {-1.75, 6, 2, " -1.75"},
      {0.0, 6, 2, "  0.00"},
      {0.125, 10, 4, "    0.1250"},
      {-0.375, 10, 4, "   -0.3750"},
      {11.75, 10, 4, "   11.7500"},
      {1234.5, 6, 2, "1234.50"},          // wider than its field, not cut
      {123456.5, 10, 4, "123456.5000"},
      {0.1, 10, 4, "    0.1000"},
      {1.0 / 3.0, 6, 2, "  0.33"},
      {1.0 / 3.0, 10, 4, "    0.3333"},
      {2.0 / 3.0, 10, 4, "    0.6667"},
      {-2.0 / 3.0, 6, 2, " -0.67"},
  });
}

// The sign bit writes the "-", also when nothing but zeros follows.
TEST(FixedText, SignBit) {
  expectFixed({
      {-0.0, 6, 2, " -0.00"},
      {-0.0, 10, 4, "   -0.0000"},
      {-0.001, 6, 2, " -0.00"},
      {-0.004, 6, 2, " -0.00"},
      {-5e-18, 10, 4, "   -0.0000"},  // below the 17th decimal: held as 0
      {5e-18, 10, 4, "    0.0000"},
      {-std::numeric_limits<double>::denorm_min(), 6, 2, " -0.00"},
      {std::numeric_limits<double>::denorm_min(), 6, 2, "  0.00"},
      {DBL_MIN, 6, 2, "  0.00"},
  });
}

// Rounding at the last decimal looks at the next held digit alone.
TEST(FixedText, RoundsByTheNextHeldDigit) {
  expectFixed({
      // Exact halves go away from zero.
      {0.125, 6, 2, "  0.13"},
      {-0.125, 6, 2, " -0.13"},
      {0.625, 6, 2, "  0.63"},
      {-0.375, 6, 2, " -0.38"},
      {1.0 / 32, 10, 4, "    0.0313"},
      // 0.045 is 0.044999999999999998335; to 17 decimals it is
      // 0.04500000000000000, so the next digit is a 5.
      {0.045, 6, 2, "  0.05"},
      // 0.015 is 0.014999999999999999445, held as 0.01500000000000000.
      {0.015, 6, 2, "  0.02"},
      // 0.00015 is 0.000149999999999999986, held as 0.00015000000000000.
      {0.00015, 10, 4, "    0.0002"},
      {-0.005, 6, 2, " -0.01"},
      // Far enough below the half to show in the held digits:
      // 1.00499999999999989, 2.67499999999999982, 9.99499999999999922.
      {1.005, 6, 2, "  1.00"},
      {2.675, 6, 2, "  2.67"},
      {9.995, 6, 2, "  9.99"},
      // 99999.995 is 99999.994999999995343, held as 99999.9949999999953.
      {99999.995, 6, 2, "99999.99"},
      // Carries running left, a new leading digit included.
      {9.996, 6, 2, " 10.00"},
      {-9.996, 6, 2, "-10.00"},
      {99.996, 6, 2, "100.00"},
      {99.995, 6, 2, "100.00"},  // 99.995000000000004547
      {std::nextafter(10.0, 0.0), 6, 2, " 10.00"},  // 9.99999999999999822
      {0.99995, 10, 4, "    1.0000"},
  });
}

// Large magnitudes keep 17 decimals of their quotient below 16 by a power
// of ten; the digits past that are written as "0".
TEST(FixedText, SeventeenDecimalsOfTheQuotient) {
  expectFixed({
      {kTwo70, 6, 2, "1180591620717411300000.00"},  // 1180591620717411303424
      {-kTwo70, 6, 2, "-1180591620717411300000.00"},
      // 2^64 = 18446744073709551616: 1.84467440737095516 times 10^19.
      {std::ldexp(1.0, 64), 6, 2, "18446744073709551600.00"},
      // 1e23 is the double 99999999999999991611392: 9.99999999999999916 e22.
      {1e23, 6, 2, "99999999999999991600000.00"},
      {1e22, 6, 2, "10000000000000000000000.00"},
      // 1e36 is 1000000000000000042420637374017961984: a quotient of
      // 10.00000000000000042 by 10^35.
      {1e36, 6, 2, "1000000000000000042000000000000000000.00"},
      // The largest double below 2^120, 1329227995784915725329854470603931648,
      // is still written in fixed point.
      {std::nextafter(kTwo120, 0.0), 6, 2, "1329227995784915725000000000000000000.00"},
      {std::nextafter(kTwo120, 0.0), 10, 4, "1329227995784915725000000000000000000.0000"},
      // 2^49 + 1/8: a quotient of 5.62949953421312125 holds all of it.
      {std::ldexp(1.0, 49) + 0.125, 10, 4, "562949953421312.1250"},
      {std::ldexp(1.0, 49) + 0.125, 6, 2, "562949953421312.13"},
      // 2^46 + 1/32 = 70368744177664.03125: held to 17 decimals of
      // 7.036874417766403125 the product is exactly ...0312.5, and that tie
      // goes to the even ...0312; the 4th decimal then needs no rounding.
      {std::ldexp(1.0, 46) + 1.0 / 32, 10, 4, "70368744177664.0312"},
  });
}

TEST(FixedText, ScientificFromTwoTo120) {
  expectFixed({
      {kTwo120, 6, 2, " 1.3E+0036"},
      {kTwo120, 10, 4, " 1.3E+0036"},
      {-kTwo120, 6, 2, "-1.3E+0036"},
      {kTwo120, 12, 2, "   1.3E+0036"},  // padded only past 10 characters
      {-2.7e40, 10, 4, "-2.7E+0040"},
      {9.94e40, 6, 2, " 9.9E+0040"},
      {9.95e40, 6, 2, " 1.0E+0041"},  // a carry into the exponent
      {9.96e40, 6, 2, " 1.0E+0041"},
      {1e300, 6, 2, " 1.0E+0300"},
      {DBL_MAX, 6, 2, " 1.8E+0308"},  // 1.7976931348623157e308
      {-DBL_MAX, 10, 4, "-1.8E+0308"},
  });
}

// Values of a few digits, as a tableau holds them, give back their decimal
// digits exactly; the expected text is built from the integer.
TEST(FixedText, FewDigitValuesGiveTheirDigits) {
  struct Format {
    int width;
    int decimals;
    int scale;
  };
  for (const Format f : {Format{6, 2, 100}, Format{10, 4, 10000}}) {
    for (int i = -200000; i <= 200000; i += 7) {
      const int magnitude = i < 0 ? -i : i;
      std::string decimals = std::to_string(magnitude % f.scale);
      decimals.insert(0, static_cast<std::size_t>(f.decimals) - decimals.size(), '0');
      std::string expected = i < 0 ? "-" : "";
      expected += std::to_string(magnitude / f.scale);
      expected += '.';
      expected += decimals;
      if (expected.size() < static_cast<std::size_t>(f.width)) {
        expected.insert(0, static_cast<std::size_t>(f.width) - expected.size(), ' ');
      }
      const double value = static_cast<double>(i) / f.scale;
      ASSERT_EQ(fixedText(value, f.width, f.decimals), expected) << i << "/" << f.scale;
    }
  }
}

TEST(FixedText, StaysWithinItsBuffer) {
  char out[kMaxNumberText];
  EXPECT_EQ(formatFixed(out, 1.0, 100000, 2), kMaxNumberText);
  EXPECT_EQ(std::string(out + kMaxNumberText - 5, 5), " 1.00");
  EXPECT_EQ(formatInteger(out, -5, 100000), kMaxNumberText);
  EXPECT_LE(formatFixed(out, -std::nextafter(kTwo120, 0.0), 0, 1000), kMaxNumberText);
  // Never produced by the program, but harmless.
  EXPECT_EQ(fixedText(std::numeric_limits<double>::infinity(), 6, 2), "   Inf");
  EXPECT_EQ(fixedText(-std::numeric_limits<double>::infinity(), 6, 2), "  -Inf");
  EXPECT_EQ(fixedText(std::numeric_limits<double>::quiet_NaN(), 6, 2), "   NaN");
}

// ---------------------------------------------------------------------------
// The texts against an oracle that follows the documented steps plainly:
// the held digits from the extended format (the x87 unit where long double
// is its format, else the software type, itself checked against the unit
// and MPFR), the text from the digits by string arithmetic.

constexpr bool kLongDoubleIsX87 = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384;

// D and the exponent of D·10^exponent: the magnitude divided by 10^step
// (step the integer part of e·log10(2) for its binary exponent e) until
// it is below 16, then times 10^17, each rounded to 64 bits, then D the
// nearest integer. Both ways round 10^step once, as strtold does.
std::pair<std::uint64_t, int> oracleDigits(double magnitude) {
  int scale = 0;
  if (kLongDoubleIsX87) {
    long double quotient = magnitude;
    while (quotient >= 16) {
      int e = 0;
      std::frexp(quotient, &e);
      const int step = static_cast<int>(std::floor((e - 1) * std::log10(2.0L)));
      quotient /= std::strtold(("1e" + std::to_string(step)).c_str(), nullptr);
      scale += step;
    }
    return {static_cast<std::uint64_t>(std::nearbyint(quotient * 1e17L)), scale - 17};
  }
  SoftExtended quotient = magnitude;
  while (quotient.exponent >= 4) {
    const int step = static_cast<int>(std::floor(quotient.exponent * std::log10(2.0L)));
    quotient = quotient / powerOfTenDivisor(step).value;
    scale += step;
  }
  return {nearestInteger(quotient * SoftExtended(1e17)), scale - 17};
}

// The text of value at width:decimals, for a finite value below 2^120.
std::string oracleText(double value, int width, int decimals) {
  const auto [digits, exponent] = oracleDigits(std::fabs(value));
  std::string integer = std::to_string(digits);
  std::string fraction;
  if (exponent >= 0) {
    integer.append(static_cast<std::size_t>(exponent), '0');
  } else {
    const auto places = static_cast<std::size_t>(-exponent);
    if (integer.size() <= places) integer.insert(0, places + 1 - integer.size(), '0');
    fraction = integer.substr(integer.size() - places);
    integer.erase(integer.size() - places);
  }
  std::string text = integer + fraction;  // every digit, the point after integer.size()
  const std::size_t kept = integer.size() + static_cast<std::size_t>(decimals);
  if (text.size() > kept) {
    const bool up = text[kept] >= '5';
    text.erase(kept);
    for (std::size_t k = text.size(); up; --k) {
      if (k == 0) {
        text.insert(0, 1, '1');
        break;
      }
      if (text[k - 1] == '9') {
        text[k - 1] = '0';
      } else {
        ++text[k - 1];
        break;
      }
    }
  }
  text.append(kept > text.size() ? kept - text.size() : 0, '0');
  const std::size_t point = text.size() - static_cast<std::size_t>(decimals);
  text.insert(point, 1, '.');
  // Leading zeros of the integer part go, but for the one before the point.
  const std::size_t first = std::min(text.find_first_not_of('0'), point - 1);
  text.erase(0, first);
  if (std::signbit(value)) text.insert(0, 1, '-');
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

struct Checker {
  int failures = 0;
  std::uint64_t checked = 0;
  // Each format alone, and both from one hold of the digits, as a row
  // makes them.
  void check(double value) {
    if (!(std::fabs(value) < 0x1p120)) return;
    char both[2][kMaxNumberText];
    std::size_t lengths[2] = {0, 0};
    formatFixedAtTwoAndFour(value, both[0], lengths[0], 6, both[1], lengths[1], 10);
    char alone[2][kMaxNumberText];
    const std::size_t aloneLengths[2] = {formatFixedAt<2>(alone[0], value, 6), formatFixedAt<4>(alone[1], value, 10)};
    int k = 0;
    for (const auto& [width, decimals] : {std::pair{6, 2}, std::pair{10, 4}}) {
      ++checked;
      const std::string expected = oracleText(value, width, decimals);
      for (const std::string& text : {fixedText(value, width, decimals), std::string(both[k], lengths[k]),
                                      std::string(alone[k], aloneLengths[k])}) {
        if (text != expected && ++failures <= 20) {
          ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " (" << value << ") at " << width << ":"
                        << decimals << ": \"" << text << "\", expected \"" << expected << "\"";
        }
      }
      ++k;
    }
  }
  // value and the 2,000 doubles on each side of it.
  void around(double value) {
    double below = value;
    double above = value;
    check(value);
    for (int k = 0; k < 2000; ++k) {
      below = std::nextafter(below, -INFINITY);
      above = std::nextafter(above, INFINITY);
      check(below);
      check(above);
    }
  }
};

// The edges of the ways a text is made and of its field: where the
// magnitude is first divided (16) and where the division changes (every
// power of two up to 2^70), where the short way ends (10^7 with a sign,
// 10^8), where a text outgrows its field (10^3 and 10^2 at 6:2, 10^5 and
// 10^4 at 10:4, a sign included), where the held digits end (10^17) and
// where every digit is held as 0 beyond them, halves at every place up to
// a new leading digit (0.005 to 99999999.995, and at four decimals), and
// zero with its smallest neighbours; every one with both signs.
TEST(FixedTextAgainstOracle, AroundEveryEdge) {
  std::vector<double> edges = {0.0, 16.0, 10.0, 1e7, 1e8, 1e16, 1e17, 1e18, 1e2, 1e3, 1e4, 1e5, 1e6, 1.0, 0.1};
  for (int e = -70; e <= 70; ++e) edges.push_back(std::ldexp(1.0, e));
  for (double place = 1; place <= 1e8; place *= 10) {
    edges.push_back(place - 0.005);
    edges.push_back(place - 0.00005);
    edges.push_back(place + 0.005);
    edges.push_back(place + 0.00005);
    edges.push_back(place / 2 + 0.005);
  }
  for (double half = 0.5; half < 1e8; half *= 10) edges.push_back(half);
  Checker checker;
  for (const double edge : edges) {
    checker.around(edge);
    checker.around(-edge);
  }
  EXPECT_EQ(checker.failures, 0);
}

// Where a magnitude below 128 lies just below a multiple of 10^-5, its
// five decimals cannot be told from one product of integers and its
// digits are held first: both ways, on each side of such multiples at
// every binade up to 128.
TEST(FixedTextAgainstOracle, AroundMultiplesOfTheFifthDecimal) {
  Checker checker;
  int undecided = 0;
  for (const double multiple : {1.0, 7.0, 5.0e2, 12345.0, 99999.0, 1.0e5, 1234567.0, 1599999.0, 9999999.0, 12799999.0}) {
    const double value = multiple / 1e5;
    checker.around(value);
    checker.around(-value);
    for (double below = value, k = 0; k < 2000; ++k) {
      below = std::nextafter(below, 0.0);
      std::uint32_t fiveDecimals = 0;
      undecided += number_text_detail::fiveDecimalsByProduct(bitCast<std::uint64_t>(below), fiveDecimals) ? 0 : 1;
    }
  }
  EXPECT_EQ(checker.failures, 0);
  EXPECT_GT(undecided, 0);
}

// Random values: a tableau's (a few digits over a small divisor), every
// magnitude from 10^-20 to 10^36 with every significand, and any bits.
TEST(FixedTextAgainstOracle, RandomValues) {
  std::mt19937_64 random(20261225);
  const std::uint64_t count = std::getenv("KVADRIX5_TEXT_VALUES") != nullptr
                                  ? std::strtoull(std::getenv("KVADRIX5_TEXT_VALUES"), nullptr, 10)
                                  : 300000;
  Checker checker;
  for (std::uint64_t k = 0; k < count && checker.failures == 0; ++k) {
    const double digits = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000);
    checker.check(digits / static_cast<double>(1 + random() % 10000));
    checker.check(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 240) - 170) *
                  (random() % 2 == 0 ? 1 : -1));
    double any = 0;
    const std::uint64_t bits = random();
    std::memcpy(&any, &bits, sizeof any);
    checker.check(any);
  }
  EXPECT_EQ(checker.failures, 0);
  EXPECT_GE(checker.checked, count * 2);
}

// The short integer texts against std::to_string: every width up to 9
// around the edges of the short way and at random.
TEST(IntegerText, AgainstToString) {
  std::vector<std::int64_t> values;
  for (const std::int64_t edge : {0LL, 10LL, 100LL, 10000000LL, 100000000LL, 1000000000LL}) {
    for (std::int64_t d = -3; d <= 3; ++d) {
      values.push_back(edge + d);
      values.push_back(-edge + d);
    }
  }
  std::mt19937_64 random(852);
  for (int k = 0; k < 100000; ++k) {
    values.push_back(static_cast<std::int64_t>(random()) >> (random() % 64));
  }
  values.push_back(std::numeric_limits<std::int64_t>::min());
  for (const std::int64_t value : values) {
    for (int width = -1; width <= 9; ++width) {
      std::string expected = std::to_string(value);
      if (expected.size() < static_cast<std::size_t>(std::max(width, 0))) {
        expected.insert(0, static_cast<std::size_t>(width) - expected.size(), ' ');
      }
      ASSERT_EQ(integerText(value, width), expected) << value << " in " << width;
    }
  }
}

}  // namespace
}  // namespace kvadrix5
