#include "core/fraction.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kvadrix5 {
namespace {

constexpr std::int32_t kLowest = -2147483647 - 1;  // -2^31
constexpr std::int32_t kHighest = 2147483647;      // 2^31 - 1, a prime

TEST(FractionTest, NormalForm) {
  struct Case {
    std::int32_t numerator, denominator;
    std::int32_t wantNumerator, wantDenominator;
  };
  const Case cases[] = {
      {0, 0, 0, 1},
      {0, -7, 0, 1},
      {0, kLowest, 0, 1},
      {5, 0, 1, 0},
      {-5, 0, 1, 0},
      {kLowest, 0, 1, 0},
      {-4, -6, 2, 3},
      {8, -12, -2, 3},
      {49, -14, -7, 2},
      {100, 75, 4, 3},
      {6, 6, 1, 1},
      {12, 18, 2, 3},
      {7, 1, 7, 1},
      {1, 7, 1, 7},
      {-9, 1, -9, 1},
      {-9, 3, -3, 1},
      {kHighest, kHighest, 1, 1},
      {-kHighest, -kHighest, 1, 1},
      {kHighest, -1, -kHighest, 1},
      {1836311903, -1134903170, -1836311903, 1134903170},  // consecutive Fibonacci numbers: coprime
      {2000000014, 1000000007, 2, 1},
      {1073741824, 536870912, 2, 1},                       // 2^30 / 2^29
      {-1999999998, 999999999, -2, 1},
      // -2^31 after the sign step: the factor 2 is tried once and only once.
      {3, kLowest, -3, kLowest},
      {4, kLowest, -2, -1073741824},
      {8, kLowest, -4, -1073741824},
      {kLowest, 2, -1073741824, 1},
      {kLowest, 6, -1073741824, 3},
      {kLowest, -1, kLowest, 1},
      {kLowest, -6, -1073741824, 3},  // negating -2^31 wraps, so the sign is lost
      {kLowest, kLowest, -1073741824, -1073741824},
      {kLowest, 3, kLowest, 3},
  };
  for (const Case& c : cases) {
    std::int32_t numerator = c.numerator;
    std::int32_t denominator = c.denominator;
    normalizeFraction(numerator, denominator);
    EXPECT_EQ(numerator, c.wantNumerator) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(denominator, c.wantDenominator) << c.numerator << "/" << c.denominator;
  }
}

}  // namespace
}  // namespace kvadrix5
