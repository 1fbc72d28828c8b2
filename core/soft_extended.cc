#include "core/soft_extended.h"

namespace kvadrix5 {

namespace {

// Word i of the exact integer held in count little-endian words; 0 outside.
constexpr std::uint64_t wordAt(const std::uint64_t* words, int count, int i) {
  return i >= 0 && i < count ? words[i] : 0;
}

// Bits lowest..lowest+63 of that integer; bits below bit 0 are zeros.
constexpr std::uint64_t bitsAt(const std::uint64_t* words, int count, int lowest) {
  if (lowest < 0) return -lowest >= 64 ? 0 : wordAt(words, count, 0) << -lowest;
  const int word = lowest / 64;
  const int shift = lowest % 64;
  if (shift == 0) return wordAt(words, count, word);
  return wordAt(words, count, word) >> shift | wordAt(words, count, word + 1) << (64 - shift);
}

// Whether any bit below bit `below` of that integer is set.
constexpr bool anyBitBelow(const std::uint64_t* words, int count, int below) {
  if (below <= 0) return false;
  const int word = below / 64;
  for (int i = 0; i < word && i < count; ++i) {
    if (words[i] != 0) return true;
  }
  const int shift = below % 64;
  return shift != 0 && (wordAt(words, count, word) & ((std::uint64_t{1} << shift) - 1)) != 0;
}

// 10^k for every k, rounded to 64 bits, to nearest with ties to even: the
// exact power is built up as an integer of 64-bit words (10^308 < 2^1024),
// and its top 64 bits are rounded by the bits below.
constexpr std::array<SoftDivisor, kMaxPowerOfTen + 1> makePowersOfTen() {
  std::array<SoftDivisor, kMaxPowerOfTen + 1> table{};
  std::uint64_t words[17] = {1};
  int count = 1;
  for (int k = 0; k <= kMaxPowerOfTen; ++k) {
    if (k > 0) {
      std::uint64_t carry = 0;
      for (int i = 0; i < count; ++i) {
        const UInt128 product = UInt128{words[i]} * 10 + carry;
        words[i] = static_cast<std::uint64_t>(product);
        carry = static_cast<std::uint64_t>(product >> 64);
      }
      if (carry != 0) words[count++] = carry;
    }
    const int exponent = 64 * (count - 1) + 63 - std::countl_zero(words[count - 1]);
    // The 64 bits below the kept ones, the lowest of them standing also for
    // every bit further below (a sticky bit), round as the operations do.
    const std::uint64_t sticky = anyBitBelow(words, count, exponent - 127) ? 1 : 0;
    table[static_cast<std::size_t>(k)] = SoftDivisor(soft_extended_detail::rounded(
        false, exponent, bitsAt(words, count, exponent - 63), bitsAt(words, count, exponent - 127) | sticky));
  }
  return table;
}

}  // namespace

constinit const std::array<SoftDivisor, kMaxPowerOfTen + 1> soft_extended_detail::kPowersOfTen = makePowersOfTen();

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

double soft_extended_detail::differenceByOperators(double d, SoftExtended quotient) {
  return toDouble(SoftExtended(d) - quotient);
}

}  // namespace kvadrix5
