#include "read/number_item.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "core/failure.h"
#include "core/big_integer.h"
#include "core/decimal_conversion.h"
#include "read/data_file.h"

namespace kvadrix5 {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t hexPrefixLength(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') return 1;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return 2;
  return 0;
}

}  // namespace

// Unsigned arithmetic throughout: a hexadecimal item is a 32-bit pattern and
// its negation wraps, so -$80000000 is -2147483648 and -$FFFFFFFF is 1.
IntegerItem parseIntegerItem(std::string_view text) {
  constexpr IntegerItem kNotANumber{0, ItemFault::NotANumber};
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::uint32_t magnitude = 0;
  if (const std::size_t prefix = hexPrefixLength(text); prefix > 0) {
    text.remove_prefix(prefix);
    if (text.empty() || text.size() > 8) return kNotANumber;
    for (const char c : text) {
      const int digit = hexValue(c);
      if (digit < 0) return kNotANumber;
      magnitude = magnitude << 4 | static_cast<std::uint32_t>(digit);
    }
  } else {
    if (text.empty()) return kNotANumber;
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (const char c : text) {
      if (!isDigit(c)) return kNotANumber;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      if (value > limit) return kNotANumber;
    }
    magnitude = static_cast<std::uint32_t>(value);
  }
  return {static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude), ItemFault::None};
}

namespace {

// The parts of a real item that passed the grammar.
struct RealParts {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  std::string_view exponentDigits;  // without its sign
  bool exponentNegative = false;
  std::string_view number;          // what the conversion reads: no "+" in front
  bool valid = false;               // the whole text followed the grammar
};

std::string_view takeDigits(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && isDigit(text[n])) ++n;
  const std::string_view digits = text.substr(0, n);
  text.remove_prefix(n);
  return digits;
}

// [sign] digits* ["." digits*] [("e"|"E") [sign] digits+], nothing else.
RealParts parseRealGrammar(std::string_view text) {
  RealParts parts;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    parts.negative = text[0] == '-';
    if (text[0] == '+') text.remove_prefix(1);
  }
  parts.number = text;
  if (parts.negative) text.remove_prefix(1);
  parts.integerDigits = takeDigits(text);
  if (!text.empty() && text[0] == '.') {
    text.remove_prefix(1);
    parts.fractionDigits = takeDigits(text);
  }
  if (!text.empty() && (text[0] == 'e' || text[0] == 'E')) {
    text.remove_prefix(1);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
      parts.exponentNegative = text[0] == '-';
      text.remove_prefix(1);
    }
    parts.exponentDigits = takeDigits(text);
    if (parts.exponentDigits.empty()) return parts;
  }
  parts.valid = text.empty();
  return parts;
}

// The decimal exponent of the first non-zero digit of the mantissa, so that
// the value lies in [10^e, 10^(e+1)). Exponents are held saturated far beyond
// the double range, so any count of exponent digits is safe.
std::int64_t leadingDecimalExponent(const RealParts& parts) {
  constexpr std::int64_t kSaturated = 1000000;
  std::int64_t exponent = 0;
  for (const char c : parts.exponentDigits) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > kSaturated) exponent = kSaturated;
  }
  if (parts.exponentNegative) exponent = -exponent;
  const std::string_view whole = parts.integerDigits;
  const std::size_t firstWhole = whole.find_first_not_of('0');
  if (firstWhole != std::string_view::npos) {
    return exponent + static_cast<std::int64_t>(whole.size() - firstWhole) - 1;
  }
  const std::size_t firstFraction = parts.fractionDigits.find_first_not_of('0');
  return exponent - static_cast<std::int64_t>(firstFraction) - 1;
}

bool hasNonZeroDigit(const RealParts& parts) {
  return parts.integerDigits.find_first_not_of('0') != std::string_view::npos ||
         parts.fractionDigits.find_first_not_of('0') != std::string_view::npos;
}

}  // namespace

// A mantissa with no non-zero digit is zero whatever its exponent; the sign
// stays, so "-", "-." and "-0e5" are -0.0 like "-0".
RealItem parseRealItem(std::string_view text) {
  constexpr RealItem kNotANumber{0.0, ItemFault::NotANumber};
  const RealParts parts = parseRealGrammar(text);
  if (!parts.valid) return kNotANumber;
  const double zero = parts.negative ? -0.0 : 0.0;
  if (!hasNonZeroDigit(parts)) return {zero, ItemFault::None};
  double value = 0.0;
  const char* first = parts.number.data();
  const char* last = first + parts.number.size();
  const std::from_chars_result result = decimalToDouble(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range both ways: too large overflows, too small is zero.
    if (leadingDecimalExponent(parts) >= 0) return {0.0, ItemFault::TooLarge};
    return {zero, ItemFault::None};
  }
  if (result.ec != std::errc() || result.ptr != last) return kNotANumber;
  return {value, ItemFault::None};
}

namespace {

// The exact value of a real item whose double is finite and not zero:
// its digits times a power of ten, reduced. The power is bounded by the
// double range and the item's 64 characters, so it stays small.
void exactDecimal(const RealParts& parts, Integer& numerator, Integer& denominator) {
  BigInt digits = 0;
  for (const std::string_view part : {parts.integerDigits, parts.fractionDigits}) {
    for (const char c : part) digits = digits * 10 + (c - '0');
  }
  // Saturation cannot be reached: the double is finite and not zero.
  std::int64_t exponent = 0;
  for (const char c : parts.exponentDigits) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1000000);
  if (parts.exponentNegative) exponent = -exponent;
  exponent -= static_cast<std::int64_t>(parts.fractionDigits.size());
  BigInt scale = boost::multiprecision::pow(BigInt(10), static_cast<unsigned>(exponent < 0 ? -exponent : exponent));
  BigInt over = exponent >= 0 ? digits * scale : digits;
  BigInt under = exponent >= 0 ? BigInt(1) : scale;
  const BigInt common = boost::multiprecision::gcd(over, under);
  over /= common;
  under /= common;
  if (parts.negative) over = -over;
  numerator = integerOf(std::move(over));
  denominator = integerOf(std::move(under));
}

DataValue fractionValue(const FractionParts& fraction) {
  const IntegerItem over = parseIntegerItem(fraction.numerator);
  const IntegerItem under = parseIntegerItem(fraction.denominator);
  if (over.fault != ItemFault::None || under.fault != ItemFault::None || under.value == 0) {
    return {0.0, 0, 1, ItemFault::NotANumber};
  }
  // Both integers are doubles exactly; IEEE division rounds once.
  const double decimal = static_cast<double>(over.value) / static_cast<double>(under.value);
  return {decimal, over.value, under.value, ItemFault::None};
}

}  // namespace

DataValue parseDataValue(std::string_view text) {
  if (const std::optional<FractionParts> fraction = fractionParts(text)) return fractionValue(*fraction);
  const RealItem real = parseRealItem(text);
  DataValue value{real.value, 0, 1, real.fault};
  if (real.fault == ItemFault::None && real.value != 0.0) {
    exactDecimal(parseRealGrammar(text), value.numerator, value.denominator);
  }
  return value;
}

Failure integerFailure(ItemFault fault) {
  (void)fault;
  assert(fault == ItemFault::NotANumber);
  return {FailureKind::Conversion, "Invalid numeric input", FailureSite::IntegerItem};
}

Failure realFailure(ItemFault fault) {
  assert(fault != ItemFault::None);
  if (fault == ItemFault::TooLarge) {
    return {FailureKind::FloatOverflow, "Floating point overflow", FailureSite::RealItemOverflow};
  }
  return {FailureKind::Conversion, "Invalid numeric input", FailureSite::RealItem};
}

}  // namespace kvadrix5
