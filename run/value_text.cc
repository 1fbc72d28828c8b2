#include "run/value_text.h"

#include <cstdlib>

#include "output/number_text.h"

namespace kvadrix5 {

namespace {

// The program's fixed-point text, bare, split into its pieces: "-12.5000",
// or " 1.3E+0036" and "-2.7E+0040" for the largest magnitudes.
ValueText decimalValue(double value, int decimals) {
  std::string text = fixedText(value, 0, decimals);
  ValueText result;
  result.negative = text.starts_with('-');
  if (result.negative || text.starts_with(' ')) text.erase(0, 1);
  if (const std::size_t e = text.find('E'); e != std::string::npos) {
    result.form = ValueForm::Scientific;
    result.exponent = std::atoi(text.c_str() + e + 1);
    text.resize(e);
  } else if (text.ends_with('.')) {
    text.pop_back();  // no decimals: a whole number
  }
  result.digits = std::move(text);
  return result;
}

}  // namespace

ValueText valueText(ArithmeticMode arithmetic, const RecordedCell& cell, int decimals) {
  if (arithmetic == ArithmeticMode::Decimal) return decimalValue(cell.decimal, decimals);
  ValueText result;
  result.negative = cell.numerator < 0;
  result.digits = std::to_string(cell.numerator < 0 ? -cell.numerator : cell.numerator);
  if (cell.denominator != 1) {
    result.form = ValueForm::Fraction;
    result.denominator = std::to_string(cell.denominator);
  }
  return result;
}

std::string plainText(const ValueText& value, char decimalSign) {
  std::string text = value.negative ? "-" : "";
  std::string digits = value.digits;
  if (const std::size_t point = digits.find('.'); point != std::string::npos) digits[point] = decimalSign;
  text += digits;
  switch (value.form) {
    case ValueForm::Digits:
      break;
    case ValueForm::Fraction:
      text += "/" + value.denominator;
      break;
    case ValueForm::Scientific: {
      const std::string exponent = std::to_string(std::abs(value.exponent));
      text += std::string("E") + (value.exponent < 0 ? "-" : "+") + std::string(4 - exponent.size(), '0') +
              exponent;
      break;
    }
  }
  return text;
}

}  // namespace kvadrix5
