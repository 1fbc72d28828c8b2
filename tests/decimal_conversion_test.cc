// The strtod form of the real-item conversion gives what std::from_chars
// gives: the same double bit for bit, the same error and the same end, on
// texts where correct rounding is hard and on random texts of the item
// grammar.
#include "core/decimal_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kvadrix5 {
namespace {

constexpr double kUntouched = -12345.678;  // a value a conversion never yields here

struct Outcome {
  std::uint64_t bits;
  std::errc error;
  std::ptrdiff_t consumed;
};

Outcome byFromChars(const std::string& text) {
  double value = kUntouched;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return {std::bit_cast<std::uint64_t>(value), result.ec, result.ptr - text.data()};
}

Outcome byStrtod(const std::string& text) {
  double value = kUntouched;
  const auto result = decimalToDoubleByStrtod(text.data(), text.data() + text.size(), value);
  return {std::bit_cast<std::uint64_t>(value), result.ec, result.ptr - text.data()};
}

void expectSameAsFromChars(const std::string& text) {
  const Outcome expected = byFromChars(text);
  const Outcome actual = byStrtod(text);
  EXPECT_EQ(actual.bits, expected.bits) << text;
  EXPECT_EQ(static_cast<int>(actual.error), static_cast<int>(expected.error)) << text;
  EXPECT_EQ(actual.consumed, expected.consumed) << text;
}

TEST(DecimalConversion, HardCasesMatchFromChars) {
  const char* cases[] = {
      // Ties between two doubles go to the even one; a digit beyond breaks it.
      "9007199254740993", "9007199254740995", "9007199254740993.0000000000000001",
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
      "0.500000000000000083266726846886740531772375106811523437",
      "0.500000000000000083266726846886740531772375106811523438",
      // Texts known to trip naive conversions.
      "0.1", "0.3", "1e23", "8.533e+68", "4.1006e-184", "9.998e+307", "9.9538452227e-280",
      "6.47660115e-260", "7.4e+47", "5.92e+48", "7.35e+66", "8.32116e+55",
      "2.2250738585072011e-308", "2.2250738585072012e-308", "2.2250738585072014e-308",
      // The subnormal range and its lower end: half the smallest subnormal
      // rounds to zero, anything above it to the smallest subnormal.
      "1e-310", "4.9406564584124654e-324", "2.4703282292062328e-324",
      "2.4703282292062327e-324", "2.4703282292062327208828439643411068618252990130716238e-324",
      "2.4703282292062327208828439643411068618252990130716239e-324", "2e-324", "1e-400",
      "-1e-400", "-4.9406564584124654e-324",
      // The upper end: the largest double, the tie above it (to infinity,
      // since its significand is odd) and beyond.
      "1.7976931348623157e308", "1.7976931348623158e308",
      "1.797693134862315807937289714053034150799341327710e308",
      "1.797693134862315807937289714053034150799341327711e308", "1.7976931348623159e308",
      "1e400", "-1e400", "1e99999999999999999999999999999999999999999999999999999999999",
      // Zeros, signs, forms without a whole part or without a fraction.
      "0", "-0", "0.0e5", "-0e-999", "5.", ".5", "-.5", "5.e3", "1E-2", "2.5e+1",
      "000123.4500", "123456789012345678901234567890123456789012345678901234567890123",
      "0.000000000000000000000000000000000000000000000001e356",
      "100000000000000000000000000000000000000000000000000000e-400",
  };
  for (const char* text : cases) expectSameAsFromChars(text);
}

// Decimal texts of the points halfway between neighbouring doubles, written
// to 17 up to 56 significant digits: exact where the midpoint has that few,
// otherwise just beside it. The wider long double holds every such midpoint
// exactly, and printf writes its digits correctly rounded.
TEST(DecimalConversion, MidpointsMatchFromChars) {
  if (std::numeric_limits<long double>::digits <= 53) {
    GTEST_SKIP() << "long double is no wider than double here";
  }
  std::mt19937_64 random(20261223);
  std::uniform_int_distribution<std::uint64_t> anyBits;
  char text[128];
  for (int i = 0; i < 20000; ++i) {
    const double low = std::bit_cast<double>(anyBits(random) >> 1);  // positive
    if (!std::isfinite(low) || low == std::numeric_limits<double>::max()) continue;
    const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
    const long double mid = (static_cast<long double>(low) + high) / 2;
    for (const int digits : {16, 17, 20, 25, 40, 55}) {
      std::snprintf(text, sizeof text, "%.*Le", digits, mid);
      expectSameAsFromChars(text);
    }
  }
}

// Random texts of the item grammar: signs, leading zeros, forms with and
// without a point or an exponent, exponents across and beyond the range.
std::string randomText(std::mt19937_64& random) {
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  auto digits = [&](int most) {
    std::string run(std::uniform_int_distribution<int>(0, most)(random), '0');
    for (char& c : run) c = static_cast<char>('0' + random() % 10);
    return run;
  };
  std::string text = chance(30) ? "-" : "";
  text += digits(22);
  if (chance(60)) text += "." + digits(25);
  if (text.find_first_of("0123456789") == std::string::npos) text += "7";
  if (chance(70)) {
    text += chance(50) ? "e" : "E";
    if (chance(50)) text += chance(50) ? "-" : "+";
    text += std::to_string(std::uniform_int_distribution<int>(0, 400)(random));
  }
  return text;
}

TEST(DecimalConversion, RandomTextsMatchFromChars) {
  std::mt19937_64 random(16);
  for (int i = 0; i < 200000; ++i) expectSameAsFromChars(randomText(random));
}

}  // namespace
}  // namespace kvadrix5
