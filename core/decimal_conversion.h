// The conversion of a real item's decimal text to the nearest double, with
// the contract of std::from_chars for double: rounded to nearest, ties to
// even; a result that is infinite, or zero although a digit is not, reports
// result_out_of_range and leaves the value alone; a subnormal result is
// returned as it is.
//
// The text is what the item grammar has already accepted: an optional "-",
// then digits, an optional point and digits, and an optional exponent
// ("e" or "E", a sign, digits), with at least one digit in the mantissa.
#pragma once

#include <charconv>

namespace kvadrix5 {

// The conversion the reader uses: std::from_chars where the standard library
// has it for double, otherwise decimalToDoubleByStrtod.
std::from_chars_result decimalToDouble(const char* first, const char* last, double& value);

// The same result through strtod, for standard libraries whose from_chars
// lacks double (emscripten's libc++). Correct where strtod rounds correctly,
// as glibc's and musl's do.
std::from_chars_result decimalToDoubleByStrtod(const char* first, const char* last,
                                               double& value);

}  // namespace kvadrix5
