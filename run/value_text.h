// The text of one cell in an exported tableau, in pieces that every format
// puts together in its own way: a sign, then digits, a fraction or a
// scientific form. Decimals are rounded as the transcript rounds them, on
// the digits it holds (4.9999999999999996e-05 shows as 0.0001; from about
// 1.45e14 on fewer digits are held); fractions are exact.
#pragma once

#include <string>

#include "record/run_record.h"

namespace kvadrix5 {

enum class ValueForm {
  Digits,      // "2.0000", "7", "0"
  Fraction,    // numerator over denominator, both without a sign
  Scientific,  // mantissa "1.3" times ten to the exponent, from 2^120 on
};

struct ValueText {
  bool negative = false;  // also for -0.0 and for a negative decimal that rounds to zero
  ValueForm form = ValueForm::Digits;
  std::string digits;     // Digits, and the mantissa of Scientific
  std::string denominator;  // Fraction: digits is the numerator
  int exponent = 0;       // Scientific
};

// A decimal cell with the given decimals (0 writes no point), a transcript's
// scientific cell as the transcript wrote it, or a rational cell as its
// fraction, a whole number when the denominator is 1.
ValueText valueText(ArithmeticMode arithmetic, const RecordedCell& cell, int decimals);

// The plain form: "-3.5000", "-7/2", "12", "1.3E+0036" (the program's own
// scientific form), with decimalSign in place of the point.
std::string plainText(const ValueText& value, char decimalSign = '.');

// plainText(valueText(arithmetic, cell, decimals), decimalSign) appended to
// out: a table's decimal cells written in place, without the pieces.
void appendPlainText(std::string& out, ArithmeticMode arithmetic, const RecordedCell& cell, int decimals,
                     char decimalSign = '.');

// Decimals the user may ask for: up to what the program's number texts keep.
constexpr int kMaxDecimals = 17;
// The transcript's decimals, the default.
constexpr int kTranscriptDecimals = 4;

}  // namespace kvadrix5
