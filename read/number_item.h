// The grammar of the number items the program reads, on the item's text
// alone (the reader has already cut it out of its line).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/failure.h"

namespace kvadrix5 {

// Why an item is not a value. Reading a file or an answer file ends the run
// for either (raiseIntegerFault, raiseRealFault, below); at a keyboard the
// number is asked again.
enum class ItemFault {
  None,
  NotANumber,  // "Invalid numeric input"
  TooLarge,    // a real beyond the double range: "Floating point overflow"
};

struct IntegerItem {
  std::int32_t value = 0;
  ItemFault fault = ItemFault::None;
};

struct RealItem {
  double value = 0.0;
  ItemFault fault = ItemFault::None;
};

// An optional sign, then decimal digits within -2147483648..2147483647, or
// one of the prefixes "$", "x", "X", "0x", "0X" and 1 to 8 hexadecimal
// digits taken as a 32-bit pattern (negated, with wrap-around, after "-").
// Anything else is NotANumber.
IntegerItem parseIntegerItem(std::string_view text);

// [sign] digits* ["." digits*] [("e"|"E") [sign] digits+], converted to the
// nearest double. A mantissa without a non-zero digit is zero with its
// sign: "-", "-." and "-0e5" read as -0.0. Too large a value is TooLarge;
// too small a one becomes a subnormal or zero of its sign. Anything else is
// NotANumber.
RealItem parseRealItem(std::string_view text);

// The failure that ends the run for an item that is not a value.
Failure integerFailure(ItemFault fault);
Failure realFailure(ItemFault fault);

}  // namespace kvadrix5
