/*
 * Decides by integer arithmetic alone whether two numbers lie close enough, so no rounding enters
 * the verdict. Powers of two and ten are kept apart because a double is a whole multiple of the
 * one and a decimal text of the other. withinTolerance brings its operands to common exponents,
 * leaving only whole numbers to add or subtract and compare. compare ranks by limb count first, so
 * magnitudes must reach it without high zero limbs, zero being the empty vector.
 */
#include "run/exact_number.h"

#include <algorithm>
#include <cmath>

namespace kvadrix5 {

namespace {

using Limbs = std::vector<std::uint32_t>;

void trim(Limbs& limbs) {
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
}

void multiplySmall(Limbs& limbs, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs) {
    // The largest case, (2^32 - 1)^2 + (2^32 - 1), is still below 2^64, so the carry is never
    // lost.
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
}

void addSmall(Limbs& limbs, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t k = 0; k < limbs.size() && carry != 0; ++k) {
    const std::uint64_t sum = static_cast<std::uint64_t>(limbs[k]) + carry;
    limbs[k] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
}

void shiftLeft(Limbs& limbs, int bits) {
  if (limbs.empty()) return;
  const int whole = bits / 32;
  const int part = bits % 32;
  // Shifting a 32-bit limb by 32 is undefined, so a multiple of 32 takes only the insertion below;
  // 35 bits are 3 bits and one whole limb.
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint32_t next = limb >> (32 - part);
      limb = limb << part | carry;
      carry = next;
    }
    if (carry != 0) limbs.push_back(carry);
  }
  limbs.insert(limbs.begin(), static_cast<std::size_t>(whole), 0u);
}

void multiplyByPowerOfTen(Limbs& limbs, int exponent) {
  // 10^9 is the largest power of ten a limb holds; an exponent of 20 takes two such steps and two
  // by 10.
  for (; exponent >= 9; exponent -= 9) multiplySmall(limbs, 1000000000u);
  for (; exponent > 0; --exponent) multiplySmall(limbs, 10u);
}

int compare(const Limbs& a, const Limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t k = a.size(); k-- > 0;) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return 0;
}

Limbs sum(const Limbs& a, const Limbs& b) {
  Limbs result(std::max(a.size(), b.size()) + 1, 0);
  std::uint64_t carry = 0;
  for (std::size_t k = 0; k < result.size(); ++k) {
    const std::uint64_t total = carry + (k < a.size() ? a[k] : 0) + (k < b.size() ? b[k] : 0);
    result[k] = static_cast<std::uint32_t>(total);
    carry = total >> 32;
  }
  trim(result);
  return result;
}

// a - b for a >= b.
Limbs difference(const Limbs& a, const Limbs& b) {
  Limbs result(a.size(), 0);
  std::int64_t borrow = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    std::int64_t value = static_cast<std::int64_t>(a[k]) - (k < b.size() ? b[k] : 0) - borrow;
    borrow = value < 0 ? 1 : 0;
    // Borrows 2^32 from the next limb: {0, 1} - {1} gives 2^32 - 1 and a high 0, which trim drops.
    if (value < 0) value += std::int64_t{1} << 32;
    result[k] = static_cast<std::uint32_t>(value);
  }
  trim(result);
  return result;
}

// The magnitude brought to the given (smaller or equal) exponents.
Limbs scaled(const ExactNumber& value, int twos, int tens) {
  Limbs limbs = value.magnitude;
  shiftLeft(limbs, value.twos - twos);
  multiplyByPowerOfTen(limbs, value.tens - tens);
  return limbs;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t kMostDigits = 1000;
constexpr int kLargestExponent = 1000;

}  // namespace

ExactNumber exactOf(double value) {
  ExactNumber exact;
  exact.negative = std::signbit(value);
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1), or 0
  // A double has at most 53 significant bits, so the cast drops nothing: 0.5 becomes 2^52 with
  // twos = -53.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exact.magnitude = {static_cast<std::uint32_t>(mantissa), static_cast<std::uint32_t>(mantissa >> 32)};
  trim(exact.magnitude);
  exact.twos = exponent - 53;
  return exact;
}

bool exactOf(std::string_view text, ExactNumber& value) {
  value = ExactNumber{};
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) value.negative = text[k++] == '-';
  std::size_t digits = 0;
  int decimals = 0;
  bool afterPoint = false;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '.' && !afterPoint) {
      afterPoint = true;
      continue;
    }
    if (!isDigit(c)) break;
    // Leading zeros count too; the limit bounds the work, as each digit passes over the limbs
    // built so far.
    if (++digits > kMostDigits) return false;
    multiplySmall(value.magnitude, 10);
    if (value.magnitude.empty()) value.magnitude.push_back(0);
    addSmall(value.magnitude, static_cast<std::uint32_t>(c - '0'));
    if (afterPoint) ++decimals;
  }
  int exponent = 0;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    if (k == text.size()) return false;
    for (; k < text.size() && isDigit(text[k]); ++k) {
      exponent = exponent * 10 + (text[k] - '0');
      // Tested at each digit, so exponent never passes 10009 and cannot overflow.
      if (exponent > kLargestExponent) return false;
    }
    if (negative) exponent = -exponent;
  }
  trim(value.magnitude);
  // "12.5e3" has magnitude 125 and one decimal, so tens = 3 - 1 = 2.
  value.tens = exponent - decimals;
  return k == text.size();
}

ExactNumber halfUnit(int decimals) {
  ExactNumber half;
  half.magnitude = {5};
  half.tens = -(decimals + 1);
  return half;
}

bool withinTolerance(const ExactNumber& a, const ExactNumber& b, const ExactNumber& tolerance) {
  // The smallest exponents keep the shifts and powers in scaled from being negative. For the texts
  // 0.12345 and 0.1234 with halfUnit(4), tens is -5 and 12345 - 12340 = 5 equals the tolerance's
  // 5: within.
  const int twos = std::min({a.twos, b.twos, tolerance.twos});
  const int tens = std::min({a.tens, b.tens, tolerance.tens});
  const Limbs x = scaled(a, twos, tens);
  const Limbs y = scaled(b, twos, tens);
  Limbs distance;
  // Opposite signs put zero between the values, so the magnitudes add up; otherwise the larger
  // must come first, as difference cannot go below zero.
  if (a.negative != b.negative) {
    distance = sum(x, y);
  } else {
    distance = compare(x, y) >= 0 ? difference(x, y) : difference(y, x);
  }
  return compare(distance, scaled(tolerance, twos, tens)) <= 0;
}

}  // namespace kvadrix5
