#include "run/value_text.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

#include "output/number_text.h"

namespace kvadrix5 {

namespace {

// The program's fixed-point text split into its pieces: "-12.5000", or
// " 1.3E+0036" and "-2.7E+0040" for the largest magnitudes.
ValueText decimalPieces(std::string text) {
  ValueText result;
  result.negative = text.starts_with('-');
  if (result.negative || text.starts_with(' ')) text.erase(0, 1);
  // The scientific form from about 1.3E+0036 on (a loop: the text is
  // short, and a search call costs more than it).
  std::size_t e = 0;
  while (e < text.size() && text[e] != 'E') ++e;
  if (e < text.size()) {
    result.form = ValueForm::Scientific;
    result.exponent = std::atoi(text.c_str() + e + 1);
    text.resize(e);
  } else if (text.ends_with('.')) {
    text.pop_back();  // no decimals: a whole number
  }
  result.digits = std::move(text);
  return result;
}

// The program's fixed-point text of a decimal without the blanks before it:
// written in a field as wide as a text below 100 at 2 or 4 decimals, where
// the program's texts take their quickest way, and as wide as it is
// otherwise. Returns the text's first byte in room.
[[gnu::always_inline]] inline const char* decimalText(char* room, double value, int decimals, std::size_t& length) {
  if (decimals == 4) {
    length = formatFixedAt<4>(room, value, 8);
  } else if (decimals == 2) {
    length = formatFixedAt<2>(room, value, 6);
  } else {
    length = formatFixed(room, value, 0, decimals);
  }
  const char* text = room;
  while (length > 0 && *text == ' ') {
    ++text;
    --length;
  }
  return text;
}

}  // namespace

ValueText valueText(ArithmeticMode arithmetic, const RecordedCell& cell, int decimals) {
  if (arithmetic == ArithmeticMode::Decimal) {
    // A transcript's scientific cell stands for the extended value it was
    // written from, which its double read back may fall short of (1.3E+0036
    // is 2^120 or more, 1.3e36 less): kept as the transcript wrote it.
    if (!cell.shown.empty() && cell.shown.find('E') != std::string::npos) return decimalPieces(cell.shown);
    char room[kMaxNumberText];
    std::size_t length = 0;
    const char* text = decimalText(room, cell.decimal, decimals, length);
    return decimalPieces(std::string(text, length));
  }
  ValueText result;
  result.negative = cell.numerator < 0;
  result.digits = RecordedInteger(boost::multiprecision::abs(cell.numerator)).str();
  if (cell.denominator != 1) {
    result.form = ValueForm::Fraction;
    result.denominator = cell.denominator.str();
  }
  return result;
}

std::string plainText(const ValueText& value, char decimalSign) {
  std::string text = value.negative ? "-" : "";
  text += value.digits;
  if (decimalSign != '.') {
    for (char& c : text) {
      if (c == '.') c = decimalSign;
    }
  }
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

void appendPlainText(std::string& out, ArithmeticMode arithmetic, const RecordedCell& cell, int decimals,
                     char decimalSign) {
  // The scientific form, the program's from 2^120 on and a transcript's
  // read back (1.3E+0036 and up), is never that of a magnitude below 10^35.
  if (arithmetic == ArithmeticMode::Decimal && std::fabs(cell.decimal) < 1e35) {
    char room[kMaxNumberText];
    std::size_t length = 0;
    const char* text = decimalText(room, cell.decimal, decimals, length);
    if (length > 0 && text[length - 1] == '.') --length;  // no decimals: a whole number
    const std::size_t at = out.size();
    out.append(text, length);
    if (decimalSign != '.') std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '.', decimalSign);
    return;
  }
  out += plainText(valueText(arithmetic, cell, decimals), decimalSign);
}

}  // namespace kvadrix5
