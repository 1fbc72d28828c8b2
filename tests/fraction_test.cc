/*
 * Checks the unsigned arithmetic under fractions, magnitudeOf and greatestCommonDivisor, with
 * tables weighted towards the ends of the 32-bit range.
 */
#include "core/fraction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace kvadrix5 {
namespace {

TEST(FractionTest, MagnitudeKeepsTwoTo31) {
  // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
  // Its magnitude, 2^31, fits only the unsigned result.
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {0, 0u}, {1, 1u}, {-1, 1u}, {2147483647, 2147483647u}, {-2147483647, 2147483647u}, {-2147483647 - 1, 2147483648u},
  };
  for (const auto& [value, magnitude] : cases) EXPECT_EQ(magnitudeOf(value), magnitude) << value;
}

TEST(FractionTest, GreatestCommonDivisor) {
  struct Case {
    std::uint32_t a, b, divisor;
  };
  // With one zero argument the divisor is the other argument. In the shifted row, 3 * 2^20 and 9 *
  // 2^10 share 3 * 2^10.
  const Case cases[] = {
      {0, 7, 7},
      {7, 0, 7},
      {1, 1, 1},
      {12, 18, 6},
      {18, 12, 6},
      {3u << 20, 9u << 10, 3u << 10},                // the common power of two kept apart
      {2147483648u, 1073741824u, 1073741824u},       // 2^31 and 2^30
      {2147483648u, 6, 2},
      {2147483648u, 2147483647u, 1},
      {2147483647u, 2147483647u, 2147483647u},
      {2147483647u, 2147483629u, 1},                 // two primes
      {1836311903u, 1134903170u, 1},                 // consecutive Fibonacci numbers: coprime
      {2000000014u, 1000000007u, 1000000007u},
      {999999999u, 1999999998u, 999999999u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(greatestCommonDivisor(c.a, c.b), c.divisor) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace kvadrix5
