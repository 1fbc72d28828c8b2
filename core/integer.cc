/*
 * Does the part of Integer's work that needs the complete BigInteger type, such as copying,
 * freeing and comparing big values.
 */
#include "core/integer.h"

#include <charconv>
#include <limits>
#include <string>

#include "core/big_integer.h"

namespace kvadrix5 {

// Needs big_ to be null beforehand, or the old value would leak.
void Integer::copyBig(const Integer& other) { big_ = new BigInteger(*other.big_); }

void Integer::assignBig(const Integer& other) {
  if (big_ != nullptr) {
    big_->value = other.big_->value;
  } else {
    copyBig(other);
  }
}

// small_ keeps its mark, so an Integer that lives on must have it overwritten.
void Integer::dropBig() {
  delete big_;
  big_ = nullptr;
}

int Integer::bigSign() const { return big_->value.sign(); }

bool Integer::equalBig(const Integer& a, const Integer& b) { return a.big_->value == b.big_->value; }

std::string Integer::text() const { return big_ == nullptr ? std::to_string(small_) : big_->value.str(); }

Integer integerOfDigits(std::string_view text) {
  std::int64_t small = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), small);
  // 9223372036854775808, one past the maximum, fails this test and is parsed as a big integer.
  if (result.ec == std::errc() && result.ptr == text.data() + text.size()) return Integer(small);
  return integerOf(BigInt(std::string(text)));
}

Integer integerOf(BigInt value) {
  if (value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max()) {
    return Integer(static_cast<std::int64_t>(value));
  }
  // Only values outside 64 bits get here, which keeps the form canonical for operator==.
  return Integer(new BigInteger{std::move(value)});
}

}  // namespace kvadrix5
