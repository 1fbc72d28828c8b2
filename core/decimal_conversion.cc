#include "core/decimal_conversion.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kvadrix5 {

std::from_chars_result decimalToDouble(const char* first, const char* last, double& value) {
#if KVADRIX5_HAVE_FROM_CHARS_DOUBLE
  return std::from_chars(first, last, value);
#else
  return decimalToDoubleByStrtod(first, last, value);
#endif
}

// strtod reads a NUL-terminated text in the current locale. The program never
// calls setlocale, so that is the "C" locale every C++ program starts in,
// whose decimal point is ".". strtod flags underflow (ERANGE) for subnormal
// results as well; from_chars reports only a result that is zero.
std::from_chars_result decimalToDoubleByStrtod(const char* first, const char* last,
                                               double& value) {
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double converted = std::strtod(text.c_str(), &end);
  const bool outOfRange = errno == ERANGE && (converted == 0.0 || std::isinf(converted));
  const char* stop = first + (end - text.c_str());
  if (stop == first) return {first, std::errc::invalid_argument};
  if (outOfRange) return {stop, std::errc::result_out_of_range};
  value = converted;
  return {stop, std::errc()};
}

}  // namespace kvadrix5
