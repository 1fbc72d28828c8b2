// The integers of exact arithmetic beyond 64 bits: Boost.Multiprecision's
// cpp_int (header-only), which builds wherever the program does. Only the
// code that computes with such integers includes this header.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include "core/integer.h"

namespace kvadrix5 {

using BigInt = boost::multiprecision::cpp_int;

struct BigInteger {
  BigInt value;
};

// The integer as a BigInt, whichever way it is held.
inline BigInt bigValue(const Integer& integer) {
  return integer.isSmall() ? BigInt(integer.small()) : integer.big().value;
}

// An Integer holding value: on the fast path when it fits in 64 bits.
Integer integerOf(BigInt value);

}  // namespace kvadrix5
