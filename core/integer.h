// An integer of any size, as a rational cell's numerator or denominator
// holds it: a signed 64-bit value while it fits, a big integer only when it
// does not. The form is canonical (a value that fits is never held big), so
// equal values compare equal by their form alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvadrix5 {

// Defined in core/big_integer.h, for the code that computes with it.
struct BigInteger;

class Integer {
 public:
  Integer() = default;
  Integer(std::int64_t value) : small_(value) {}  // NOLINT: an integer is an Integer
  Integer(int value) : small_(value) {}           // NOLINT
  // Takes ownership of a big value, which must not fit in 64 bits.
  explicit Integer(BigInteger* big) : small_(kBigMark), big_(big) {}
  Integer(const Integer& other) : small_(other.small_) {
    if (other.big_ != nullptr) copyBig(other);
  }
  Integer(Integer&& other) noexcept : small_(other.small_), big_(other.big_) { other.big_ = nullptr; }
  Integer& operator=(const Integer& other) {
    if (this == &other) return *this;
    if (other.big_ != nullptr) {
      assignBig(other);
      small_ = kBigMark;
    } else {
      setSmall(other.small_);
    }
    return *this;
  }
  Integer& operator=(Integer&& other) noexcept {
    if (this == &other) return *this;
    if (big_ != nullptr) dropBig();
    small_ = other.small_;
    big_ = other.big_;
    other.big_ = nullptr;
    return *this;
  }
  Integer& operator=(std::int64_t value) {
    setSmall(value);
    return *this;
  }
  Integer& operator=(int value) { return *this = static_cast<std::int64_t>(value); }
  ~Integer() {
    if (big_ != nullptr) dropBig();
  }

  bool isSmall() const { return big_ == nullptr; }
  // Whether the value lies within 32 bits; false for a big one, whose
  // small field holds a mark beyond them, so that one load decides.
  bool fitsIn32() const { return small_ == static_cast<std::int32_t>(small_); }
  // The value, when isSmall() (else a value beyond 32 bits).
  std::int64_t small() const { return small_; }
  // The value, when not isSmall().
  const BigInteger& big() const { return *big_; }

  // The sign: -1, 0 or 1.
  int sign() const { return big_ == nullptr ? (small_ > 0) - (small_ < 0) : bigSign(); }
  // The decimal digits, "-" first when negative.
  std::string text() const;

  friend bool operator==(const Integer& a, const Integer& b) {
    if (a.big_ == nullptr && b.big_ == nullptr) return a.small_ == b.small_;
    return a.big_ != nullptr && b.big_ != nullptr && equalBig(a, b);
  }
  friend bool operator==(const Integer& a, std::int64_t b) { return a.big_ == nullptr && a.small_ == b; }
  friend bool operator==(const Integer& a, int b) { return a == static_cast<std::int64_t>(b); }

 private:
  void setSmall(std::int64_t value) {
    if (big_ != nullptr) dropBig();
    small_ = value;
  }
  void copyBig(const Integer& other);
  void assignBig(const Integer& other);
  void dropBig();
  int bigSign() const;
  static bool equalBig(const Integer& a, const Integer& b);

  static constexpr std::int64_t kBigMark = INT64_MAX;

  std::int64_t small_ = 0;     // kBigMark when big_ holds the value
  BigInteger* big_ = nullptr;  // owned; null on the fast path
};

// The integer that text writes: an optional "-", then decimal digits (the
// caller has checked the form).
Integer integerOfDigits(std::string_view text);

// For the tests' messages; a template, so that the program itself, which
// prints no stream, carries no stream code.
template <typename Stream>
Stream& operator<<(Stream& out, const Integer& integer) {
  return out << integer.text();
}

}  // namespace kvadrix5
