#include "core/fraction.h"

namespace kvadrix5 {

void normalizeFraction(std::int32_t& numerator, std::int32_t& denominator) {
  normalizeFractionOf(numerator, denominator);
}

}  // namespace kvadrix5
