#include "core/extended.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

constexpr FailureSite kSiteRound = 0x00010002;

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// high, followed by the bits below it in low (its top bit worth half of
// high's last place), rounded to 64 bits: nearest, ties to even. A carry
// out of the significand moves the exponent up.
SoftExtended rounded(bool negative, std::int32_t exponent, std::uint64_t high, std::uint64_t low) {
  if (low > kTopBit || (low == kTopBit && (high & 1) != 0)) {
    ++high;
    if (high == 0) {
      high = kTopBit;
      ++exponent;
    }
  }
  return {negative, high, exponent};
}

int leadingZeros(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// Where Extended is the x87 unit's long double, its store rounds once.
[[maybe_unused]] double toDouble(long double v) { return static_cast<double>(v); }

bool smallerMagnitude(SoftExtended a, SoftExtended b) {
  return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

}  // namespace

// Both significands are placed 62 bits up in 128, the smaller one shifted
// right by the difference of the exponents. Bits shifted out of the
// smaller one, which happens only when the difference is 63 or more, are
// kept as one sticky bit at the very bottom: the result then has at least
// 60 bits below its half-place bit, and the sticky bit makes the computed
// sum odd, so it lies strictly between the same two rounding boundaries
// as the exact sum and rounds the same way. From a difference of 66 on
// the smaller operand is below half of the larger one's last place, even
// of the halved last place below a power of two, and changes nothing.
SoftExtended operator+(SoftExtended a, SoftExtended b) {
  if (b.significand == 0) {
    // -0 + -0 is -0, every other sum of zeros +0.
    if (a.significand == 0) return {a.negative && b.negative, 0, 0};
    return a;
  }
  if (a.significand == 0) return b;
  if (smallerMagnitude(a, b)) std::swap(a, b);
  const std::int32_t difference = a.exponent - b.exponent;
  if (difference > 65) return a;
  const Wide larger = static_cast<Wide>(a.significand) << 62;
  const Wide whole = static_cast<Wide>(b.significand) << 62;
  Wide smaller = whole >> difference;
  if ((smaller << difference) != whole) smaller |= 1;
  Wide sum = a.negative == b.negative ? larger + smaller : larger - smaller;
  // Exact cancellation gives +0 when rounding to nearest.
  if (sum == 0) return {false, 0, 0};
  const int zeros = leadingZeros(sum);
  sum <<= zeros;
  return rounded(a.negative, a.exponent + 2 - zeros, static_cast<std::uint64_t>(sum >> 64),
                 static_cast<std::uint64_t>(sum));
}

SoftExtended operator-(SoftExtended a, SoftExtended b) { return a + -b; }

// The product of the significands lies in [2^126, 2^128): its top 64 bits,
// after at most one shift, rounded by the 64 below.
SoftExtended operator*(SoftExtended a, SoftExtended b) {
  const bool negative = a.negative != b.negative;
  if (a.significand == 0 || b.significand == 0) return {negative, 0, 0};
  Wide product = static_cast<Wide>(a.significand) * b.significand;
  std::int32_t exponent = a.exponent + b.exponent;
  if ((product >> 127) != 0) {
    ++exponent;
  } else {
    product <<= 1;
  }
  return rounded(negative, exponent, static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product));
}

// The dividend's significand is shifted up by 63 or 64 so that the
// quotient of the significands lies in [2^63, 2^64); the remainder, against
// half the divisor, rounds it. The exact quotient is never halfway between
// two 64-bit values (the divisor would have to be a multiple of 2^64), and it
// stays below 2^64 - 1/2, so rounding up never carries out of 64 bits.
SoftExtended operator/(SoftExtended a, SoftExtended b) {
  assert(b.significand != 0);
  const bool negative = a.negative != b.negative;
  if (a.significand == 0) return {negative, 0, 0};
  std::int32_t exponent = a.exponent - b.exponent;
  Wide dividend = static_cast<Wide>(a.significand) << 63;
  if (a.significand < b.significand) {
    dividend <<= 1;
    --exponent;
  }
  auto quotient = static_cast<std::uint64_t>(dividend / b.significand);
  const auto remainder = static_cast<std::uint64_t>(dividend) - quotient * b.significand;
  if (remainder > b.significand - remainder) ++quotient;
  return {negative, quotient, exponent};
}

std::weak_ordering operator<=>(SoftExtended a, SoftExtended b) {
  const bool aZero = a.significand == 0;
  const bool bZero = b.significand == 0;
  if (aZero && bZero) return std::weak_ordering::equivalent;
  if (a.negative != b.negative) return a.negative ? std::weak_ordering::less : std::weak_ordering::greater;
  std::weak_ordering magnitude = std::weak_ordering::equivalent;
  if (aZero) {
    magnitude = std::weak_ordering::less;
  } else if (bZero) {
    magnitude = std::weak_ordering::greater;
  } else if (a.exponent != b.exponent) {
    magnitude = a.exponent <=> b.exponent;
  } else {
    magnitude = a.significand <=> b.significand;
  }
  return a.negative ? 0 <=> magnitude : magnitude;
}

bool operator==(SoftExtended a, SoftExtended b) { return (a <=> b) == 0; }

// A normal double keeps the top 53 bits, a subnormal fewer: its last place
// is 2^-1074 whatever the exponent. The rounded bits are added to the
// biased exponent field, so that a carry into the next binade, into the
// smallest normal or into the infinity falls out of the addition.
double toDouble(SoftExtended v) {
  const std::uint64_t sign = v.negative ? kTopBit : 0;
  if (v.significand == 0) return std::bit_cast<double>(sign);
  constexpr std::uint64_t kInfinity = 0x7FF0000000000000;
  if (v.exponent > 1023) return std::bit_cast<double>(sign | kInfinity);
  std::uint64_t bits;
  if (v.exponent >= -1022) {
    bits = (static_cast<std::uint64_t>(v.exponent + 1022) << 52) + roundedShift(v.significand, 11);
  } else {
    bits = roundedShift(v.significand, -1011 - v.exponent);
  }
  return std::bit_cast<double>(sign | bits);
}

double storeDouble(Extended v, FailureSite site) {
  const double stored = toDouble(v);
  if (std::isinf(stored) || std::isnan(stored)) {
    raiseFailure(FailureKind::FloatOverflow, "Floating point overflow", site);
  }
  return stored;
}

std::int64_t roundToInt64(double v) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  // nearbyint rounds in the current mode, which the program never changes
  // from round-to-nearest-even.
  const double rounded = std::nearbyint(v);
  if (!(std::fabs(rounded) < kTwoTo63)) {
    raiseFailure(FailureKind::InvalidOperation, "Invalid floating point operation", kSiteRound);
  }
  return static_cast<std::int64_t>(rounded);
}

}  // namespace kvadrix5
