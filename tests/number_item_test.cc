/*
 * Checks the parsers of single integer and real items, and the failures made from their faults.
 * Tables of texts go through each parser: accepted ones must give no fault and the exact value,
 * refused ones the expected fault. The last test turns faults into failures and compares their
 * kind, message and site. Each table check prints its input on a mismatch, and the loop goes on to
 * the remaining cases.
 */
#include "read/number_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/failure.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

// --- Integer items -----------------------------------------------------------

struct IntegerCase {
  std::string input;
  std::int32_t expected;
};

// Hexadecimal digits give a 32-bit pattern, read as two's complement: $FFFFFFFF is -1. A minus
// then negates that value, so -$FFFFFFFF is 1, and -$80000000 wraps round to the minimum again.
TEST(IntegerItem, ReadsEveryValidForm) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+17", 17},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"+2147483647", 2147483647},
      {"0000000000000000000000000000042", 42},
      {"$10", 16},
      {"x1F", 31},
      {"X1f", 31},
      {"0xff", 255},
      {"0XaB", 171},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$FFFFFFFF", -1},
      {"$00000001", 1},
      {"-$FFFFFFFF", 1},
      {"-$80000000", std::numeric_limits<std::int32_t>::min()},
      {"-0x10", -16},
      {"+$A", 10},
  };
  for (const IntegerCase& c : cases) {
    const IntegerItem item = parseIntegerItem(c.input);
    EXPECT_EQ(item.fault, ItemFault::None) << c.input;
    EXPECT_EQ(item.value, c.expected) << c.input;
  }
}

// A decimal out of range counts as not a number here, with no fault of its own. Hexadecimal takes
// at most eight digits, leading zeros included: $000000001 is refused although its value is 1,
// while decimal zeros may run on. A sign must stand before the prefix, not after it.
TEST(IntegerItem, RejectsEverythingElse) {
  const char* cases[] = {
      "2147483648", "-2147483649", "99999999999999999999", "2.0", "3/4", "2,3",
      "12a",        "1e3",         "+",                    "-",   "--1", "+-1",
      "$",          "x",           "0x",                   "0X",  "$123456789",
      "$000000001", "0x-1",        "$G",                   "0$1", "00x1",
      "1-",         "\xA0",
  };
  for (const char* input : cases) {
    EXPECT_EQ(parseIntegerItem(input).fault, ItemFault::NotANumber) << input;
  }
}

// --- Real items --------------------------------------------------------------

struct RealCase {
  std::string input;
  double expected;  // compared bit for bit, so the sign of zero counts
};

// Digits may be missing where an integer would need them: "." and "e5" are 0, and a lone "-" is
// -0. The range is judged on the whole value, not on the exponent alone: e356 is accepted when
// enough zeros after the point bring the result down to 1e308.
TEST(RealItem, ReadsEveryValidForm) {
  const double denormMin = std::numeric_limits<double>::denorm_min();
  const RealCase cases[] = {
      {"1.5", 1.5},
      {"-2.25", -2.25},
      {"+3", 3.0},
      {"5.", 5.0},
      {".5", 0.5},
      {".", 0.0},
      {"+.", 0.0},
      {"-.", -0.0},
      {"-", -0.0},
      {"-0", -0.0},
      {"e5", 0.0},
      {"-e5", -0.0},
      {"0e999999999999999999", 0.0},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {"2.5e+1", 25.0},
      {"5.e3", 5000.0},
      {"0.1", 0.1},
      {"000123.4500", 123.45},
      // Correct rounding: ties go to the even neighbour.
      {"9007199254740993", 9007199254740992.0},
      {"1.00000000000000011102230246251565404236316680908203125", 1.0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {"0.000000000000000000000000000000000000000000000001e356", 1e308},
      // Too small: the nearest subnormal, or zero, with no message.
      {"4.9406564584124654e-324", denormMin},
      {"3e-324", denormMin},
      {"1e-310", 1e-310},
      {"2e-324", 0.0},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"1e-99999999999999999999999999999999999999999999999999999999999999", 0.0},
      {"100000000000000000000000000000000000000000000000000000e-400", 0.0},
  };
  for (const RealCase& c : cases) {
    const RealItem item = parseRealItem(c.input);
    EXPECT_EQ(item.fault, ItemFault::None) << c.input;
    const double value = item.value;
    EXPECT_EQ(value, c.expected) << c.input;
    // EXPECT_EQ on doubles takes -0.0 and 0.0 as equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.input;
  }
}

// An "e" must be followed by at least one digit, so "1e" and "1e+" fail although "5." and "e5"
// pass. The hexadecimal prefixes of integer items are not accepted here, nor are the words "inf"
// and "nan".
TEST(RealItem, RejectsEverythingElse) {
  const char* cases[] = {
      "1,5", "0x10", "$10", "1e",  "1e+", "e",    "E-", "1.2.3", "1e5.5", "--1",
      "+-1", "1-",   "1/2", "inf", "nan", "1.5x", "..", "1ee5",  "\x82",
  };
  for (const char* input : cases) {
    EXPECT_EQ(parseRealItem(input).fault, ItemFault::NotANumber) << input;
  }
}

// Only the large end is a fault; values too small become zero or a subnormal. The largest double
// is about 1.7976931348623157e308, and 1.7976931348623159e308 is already past the point where
// rounding would still give it.
TEST(RealItem, TooLargeAMagnitudeOverflows) {
  const char* cases[] = {
      "1e400",
      "-1e400",
      "1.8e308",
      "1.7976931348623159e308",
      "1e99999999999999999999999999999999999999999999999999999999999999",
      "0.00000000000000000000000000000000000000000000000001e359",
  };
  for (const char* input : cases) {
    EXPECT_EQ(parseRealItem(input).fault, ItemFault::TooLarge) << input;
  }
}

// Both parsers' NotANumber failures share kind and message, so the site alone tells an integer
// item from a real one. TooLarge on a real changes all three.
TEST(ItemFaults, EndTheRunWithTheirMessages) {
  const Failure notAnInteger = integerFailure(ItemFault::NotANumber);
  EXPECT_EQ(notAnInteger.kind, FailureKind::Conversion);
  EXPECT_EQ(notAnInteger.message, "Invalid numeric input");
  EXPECT_EQ(notAnInteger.site, FailureSite::IntegerItem);
  const Failure notAReal = realFailure(ItemFault::NotANumber);
  EXPECT_EQ(notAReal.kind, FailureKind::Conversion);
  EXPECT_EQ(notAReal.message, "Invalid numeric input");
  EXPECT_EQ(notAReal.site, FailureSite::RealItem);
  const Failure tooLarge = realFailure(ItemFault::TooLarge);
  EXPECT_EQ(tooLarge.kind, FailureKind::FloatOverflow);
  EXPECT_EQ(tooLarge.message, "Floating point overflow");
  EXPECT_EQ(tooLarge.site, FailureSite::RealItemOverflow);
}

}  // namespace
}  // namespace kvadrix5
