#include "core/integer.h"

#include <limits>

#include "core/big_integer.h"

namespace kvadrix5 {

void Integer::copyBig(const Integer& other) { big_ = new BigInteger(*other.big_); }

void Integer::assignBig(const Integer& other) {
  if (big_ != nullptr) {
    big_->value = other.big_->value;
  } else {
    copyBig(other);
  }
}

void Integer::dropBig() {
  delete big_;
  big_ = nullptr;
}

int Integer::bigSign() const { return big_->value.sign(); }

bool Integer::equalBig(const Integer& a, const Integer& b) { return a.big_->value == b.big_->value; }

std::string Integer::text() const { return big_ == nullptr ? std::to_string(small_) : big_->value.str(); }

Integer integerOf(BigInt value) {
  if (value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max()) {
    return Integer(static_cast<std::int64_t>(value));
  }
  return Integer(new BigInteger{std::move(value)});
}

}  // namespace kvadrix5
