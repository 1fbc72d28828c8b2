#include "run/student_tableau.h"

#include <cctype>

#include "read/data_file.h"
#include "read/number_item.h"
#include "run/exact_number.h"
#include "run/quoted.h"
#include "run/run_input.h"
#include "run/run_stream.h"
#include "run/unusable.h"
#include "text/transcript_lines.h"

namespace kvadrix5 {

namespace {

bool isBlank(char c) { return isItemSeparator(static_cast<unsigned char>(c)); }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The text as the reader takes it: without a byte order mark, U+2212 as
// "-", up to byte 26 (Ctrl-Z), as the program reads a data file.
std::string plainTextOf(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  text = text.substr(0, text.find(static_cast<char>(kEndOfFileByte)));
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text.substr(k, 3) == "\xE2\x88\x92") {
      plain += '-';
      k += 2;
    } else {
      plain += text[k];
    }
  }
  return plain;
}

// The text read item by item: blanks and line ends before an item are passed
// over, and an item runs to the next blank.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text) {}

  int line() const { return line_; }

  // Passes over blanks and line ends; false at the end of the text.
  bool skipBlanks() {
    while (position_ < text_.size() && isBlank(text_[position_])) {
      if (text_[position_] == '\n') ++line_;
      ++position_;
    }
    return position_ < text_.size();
  }

  // Passes over blanks up to the line end; false at the line end or the end
  // of the text.
  bool skipBlanksOnLine() {
    while (position_ < text_.size() && isBlank(text_[position_]) && text_[position_] != '\n') ++position_;
    return position_ < text_.size() && text_[position_] != '\n';
  }

  char peek() const { return text_[position_]; }
  void take() { ++position_; }

  // The item from here to the next blank, or up to "|" for a label.
  std::string_view item(bool label = false) {
    const std::size_t start = position_;
    while (position_ < text_.size() && !isBlank(text_[position_]) && !(label && text_[position_] == kRowBar)) {
      ++position_;
    }
    return text_.substr(start, position_ - start);
  }

  // The item that follows on this line, not taken; empty at the line end.
  std::string_view nextOnLine() {
    const std::size_t at = position_;
    const int line = line_;
    const std::string_view next = skipBlanksOnLine() ? item() : std::string_view();
    position_ = at;
    line_ = line;
    return next;
  }

  // The rest of the line, up to and with its line end, is a remark.
  void skipLine() {
    const std::size_t end = text_.find('\n', position_);
    position_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (end != std::string_view::npos) ++line_;
  }

  [[noreturn]] void refuse(const std::string& what) const {
    raiseUnusable("line " + std::to_string(line_) + ": " + what);
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
};

int countOf(ItemReader& reader, const char* what) {
  if (!reader.skipBlanks()) raiseUnusable(std::string("the ") + what + " is missing");
  const std::string_view text = reader.item();
  const IntegerItem count = parseIntegerItem(text);
  if (count.fault != ItemFault::None || count.value < 0 || count.value > kMaxDim) {
    reader.refuse(std::string("the ") + what + " must be 0 to 30, not '" + quotedInput(text) + "'");
  }
  return count.value;
}

// The row count's line: "3 3" is both counts on one line, where the
// column count would be taken from the first row.
void endRowCountLine(ItemReader& reader, int rows) {
  const std::string_view next = reader.nextOnLine();
  const IntegerItem count = parseIntegerItem(next);
  if (!next.empty() && count.fault == ItemFault::None && isDigits(next)) {
    reader.refuse("the row count and the column count go on lines of their own, not '" + std::to_string(rows) +
                  " " + quotedInput(next) + "'");
  }
  reader.skipLine();
}

// "NaN", "-inf", "Infinity": what a program may print for a value that is
// not one; taken as a value, not as a label.
bool isNotANumber(std::string_view text) {
  if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
  std::string lower;
  for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "nan" || lower == "inf" || lower == "infinity";
}

// An optional sign and decimal digits, of any length.
bool wholeNumber(std::string_view text, RecordedInteger& value) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (!isDigits(text)) return false;
  // Leading zeros are decimal digits here, not an octal prefix.
  const std::size_t first = text.find_first_not_of('0');
  value = first == std::string_view::npos ? RecordedInteger(0) : RecordedInteger(std::string(text.substr(first)));
  if (negative) value = -value;
  return true;
}

// Whether the item reads as a value of the arithmetic (for telling a value
// too many from a remark).
bool isValue(std::string_view text, ArithmeticMode arithmetic) {
  if (arithmetic == ArithmeticMode::Decimal) {
    const ItemFault fault = parseRealItem(text).fault;
    return fault == ItemFault::None || fault == ItemFault::TooLarge || isNotANumber(text);
  }
  RecordedInteger ignored;
  const std::optional<FractionParts> fraction = fractionParts(text);
  if (!fraction) return wholeNumber(text, ignored);
  return wholeNumber(fraction->numerator, ignored) && wholeNumber(fraction->denominator, ignored);
}

StudentCell cellOf(std::string text, ArithmeticMode arithmetic, const ItemReader& reader) {
  StudentCell cell;
  cell.text = std::move(text);
  const std::string quoted = "'" + quotedInput(cell.text) + "'";
  if (arithmetic == ArithmeticMode::Decimal) {
    if (isNotANumber(cell.text)) reader.refuse(quoted + " is not a number that a run holds");
    // The value is compared as written, exactly: beyond the range of a
    // double too (the transcript's 1.8E+0308 for the largest doubles).
    const ItemFault fault = parseRealItem(cell.text).fault;
    if (fault != ItemFault::None && fault != ItemFault::TooLarge) reader.refuse(quoted + " is not a decimal number");
    ExactNumber exact;
    if (!exactOf(cell.text, exact)) reader.refuse(quoted + " has more digits or a larger exponent than 1000");
    return cell;
  }
  const std::optional<FractionParts> parts = fractionParts(cell.text);
  const bool fraction = parts ? wholeNumber(parts->numerator, cell.numerator) &&
                                    wholeNumber(parts->denominator, cell.denominator)
                              : wholeNumber(cell.text, cell.numerator);
  if (!fraction || cell.denominator == 0) {
    reader.refuse(quoted + " is not a whole number or a fraction p/q with q not 0");
  }
  if (cell.denominator < 0) {
    cell.numerator = -cell.numerator;
    cell.denominator = -cell.denominator;
  }
  return cell;
}

// The next value's text; in a Rational run a fraction as the transcript
// and the screen write it, its fields padded ("    1/    2"), is one value.
std::string valueText(ItemReader& reader, ArithmeticMode arithmetic) {
  std::string text(reader.item());
  if (arithmetic != ArithmeticMode::Rational) return text;
  if (text.ends_with(kDataFractionBar) && reader.skipBlanksOnLine()) {
    text += reader.item();
  } else if (!fractionParts(text) && reader.nextOnLine().starts_with(kDataFractionBar)) {
    reader.skipBlanksOnLine();
    text += reader.item();
  }
  return text;
}

std::string ordinal(int n) {
  const int lastTwo = n % 100;
  const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th"
                       : n % 10 == 1                  ? "st"
                       : n % 10 == 2                  ? "nd"
                       : n % 10 == 3                  ? "rd"
                                                      : "th";
  return std::to_string(n) + suffix;
}

// The items of a student's tableau in the data file's order; every refusal
// raises, naming the row and line.
struct StudentItems {
  ItemReader& reader;
  ArithmeticMode arithmetic;
  StudentTableau& tableau;
  std::string name;  // of the row being read, and where it begins
  std::string where;

  std::optional<std::int32_t> count(DataCount which) {
    if (which == DataCount::Rows) {
      const int rows = countOf(reader, "row count");
      endRowCountLine(reader, rows);
      return rows;
    }
    const int columns = countOf(reader, "column count");
    reader.skipLine();
    return columns;
  }

  void counts(std::int32_t rows, std::int32_t columns) {
    tableau.rowCount = rows;
    tableau.columnCount = columns;
  }

  StudentRow& row() { return tableau.rows.back(); }

  bool beginRow(int i) {
    tableau.rows.emplace_back();
    name = "row " + std::to_string(i);
    if (!reader.skipBlanks()) {
      raiseUnusable("the text ends before " + name + " of the counts given");
    }
    row().line = reader.line();
    where = name + " (line " + std::to_string(row().line) + ")";
    if (isLetter(reader.peek()) && !(arithmetic == ArithmeticMode::Decimal && isNotANumber(reader.nextOnLine()))) {
      row().label = std::string(reader.item(true));
      // "A 1": the letters and the number of a label typed apart.
      const std::string_view next = reader.nextOnLine();
      const bool lettersOnly = row().label.find_first_of("0123456789") == std::string::npos;
      const std::string_view digits = next.substr(0, next.find(kRowBar));
      if (lettersOnly && isDigits(digits) && row().label.size() + digits.size() <= 3) {
        reader.skipBlanksOnLine();
        row().label += reader.item(true);
      }
      if (reader.skipBlanksOnLine() && reader.peek() == kRowBar) reader.take();
    }
    return true;
  }

  bool value(int, int j) {
    const bool onLine = reader.skipBlanksOnLine();
    if (!onLine && !row().label.empty()) {
      reader.refuse(name + " has " + std::to_string(j - 1) + " values, not " + std::to_string(tableau.columnCount));
    }
    if (!onLine && !reader.skipBlanks()) {
      raiseUnusable("the text ends in " + where + ", before its " + ordinal(j) + " value of " +
                    std::to_string(tableau.columnCount));
    }
    row().cells.push_back(cellOf(valueText(reader, arithmetic), arithmetic, reader));
    return true;
  }

  void endRow(int) {
    const std::string_view after = reader.nextOnLine();
    if (!after.empty() && isValue(after, arithmetic)) {
      reader.refuse(name + " has more than " + std::to_string(tableau.columnCount) + " values: '" +
                    quotedInput(after) + "' follows its last");
    }
    reader.skipLine();
  }
};

}  // namespace

StudentTableau readStudentTableau(std::string_view text, ArithmeticMode arithmetic) {
  const std::string plain = plainTextOf(text);
  ItemReader reader(plain);
  StudentTableau tableau;
  StudentItems items{reader, arithmetic, tableau, {}, {}};
  readDataItems(items);
  // A tableau of no columns has its rows all the same, each empty.
  tableau.rows.resize(static_cast<std::size_t>(tableau.rowCount));
  if (reader.skipBlanks()) {
    reader.refuse("a " + ordinal(tableau.rowCount + 1) + " row, where the counts give " +
                  std::to_string(tableau.rowCount) + " rows of " + std::to_string(tableau.columnCount) + " values");
  }
  return tableau;
}

StudentTableau readStudentFile(const std::string& name, ArithmeticMode arithmetic) {
  const std::string text = wholeInput(name);
  try {
    return readStudentTableau(text, arithmetic);
  } catch (const UnusableInput& unusable) {
    raiseUnusable(inputName(name) + ": " + unusable.message);
  }
}

}  // namespace kvadrix5
