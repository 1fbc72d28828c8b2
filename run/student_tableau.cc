#include "run/student_tableau.h"

#include "read/number_item.h"
#include "run/exact_number.h"
#include "run/run_input.h"
#include "run/unusable.h"

namespace kvadrix5 {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The text read item by item, as the program reads a data file: blanks and
// line ends before an item are passed over, an item runs to the next blank,
// and byte 26 (Ctrl-Z) ends the text.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text.substr(0, text.find('\x1A'))) {}

  int line() const { return line_; }

  // Passes over blanks and line ends; false at the end of the text.
  bool skipBlanks() {
    while (position_ < text_.size() && isBlank(text_[position_])) {
      if (text_[position_] == '\n') ++line_;
      ++position_;
    }
    return position_ < text_.size();
  }

  char peek() const { return text_[position_]; }
  void take() { ++position_; }

  // The item from here to the next blank, or up to "|" for a label.
  std::string_view item(bool label = false) {
    const std::size_t start = position_;
    while (position_ < text_.size() && !isBlank(text_[position_]) && !(label && text_[position_] == '|')) {
      ++position_;
    }
    return text_.substr(start, position_ - start);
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
    reader.refuse(std::string("the ") + what + " must be 0 to 30, not '" + std::string(text) + "'");
  }
  reader.skipLine();
  return count.value;
}

// An optional sign and decimal digits, within 32 bits.
bool wholeNumber(std::string_view text, std::int64_t& value) {
  const std::size_t digits = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  if (text.size() == digits) return false;
  for (std::size_t k = digits; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  const IntegerItem item = parseIntegerItem(text);
  value = item.value;
  return item.fault == ItemFault::None;
}

StudentCell cellOf(std::string_view text, ArithmeticMode arithmetic, const ItemReader& reader) {
  StudentCell cell;
  cell.text = std::string(text);
  if (arithmetic == ArithmeticMode::Decimal) {
    const RealItem real = parseRealItem(text);
    if (real.fault != ItemFault::None) reader.refuse("'" + cell.text + "' is not a decimal number");
    // The check compares the value as written, exactly.
    ExactNumber exact;
    if (!exactOf(text, exact)) reader.refuse("'" + cell.text + "' has more digits or a larger exponent than 1000");
    cell.decimal = real.value;
    return cell;
  }
  const std::size_t slash = text.find('/');
  const bool fraction = wholeNumber(text.substr(0, slash), cell.numerator) &&
                        (slash == std::string_view::npos || wholeNumber(text.substr(slash + 1), cell.denominator));
  if (!fraction || cell.denominator == 0) {
    reader.refuse("'" + cell.text + "' is not a whole number or a fraction p/q with q not 0");
  }
  if (cell.denominator < 0) {
    cell.numerator = -cell.numerator;
    cell.denominator = -cell.denominator;
  }
  return cell;
}

StudentRow rowOf(ItemReader& reader, int columns, ArithmeticMode arithmetic, int rowNumber) {
  StudentRow row;
  if (columns == 0) return row;
  const auto ended = [&](int column) {
    raiseUnusable("the text ends before row " + std::to_string(rowNumber) + ", column " + std::to_string(column) +
                  " of the counts given");
  };
  if (!reader.skipBlanks()) ended(1);
  row.line = reader.line();
  if (isLetter(reader.peek())) {
    row.label = std::string(reader.item(true));
    if (reader.skipBlanks() && reader.peek() == '|') reader.take();
  }
  for (int j = 1; j <= columns; ++j) {
    if (!reader.skipBlanks()) ended(j);
    row.cells.push_back(cellOf(reader.item(), arithmetic, reader));
  }
  reader.skipLine();
  return row;
}

}  // namespace

StudentTableau readStudentTableau(std::string_view text, ArithmeticMode arithmetic) {
  ItemReader reader(text);
  StudentTableau tableau;
  tableau.rowCount = countOf(reader, "row count");
  tableau.columnCount = countOf(reader, "column count");
  for (int i = 1; i <= tableau.rowCount; ++i) {
    tableau.rows.push_back(rowOf(reader, tableau.columnCount, arithmetic, i));
  }
  if (reader.skipBlanks()) {
    reader.refuse("more than the " + std::to_string(tableau.rowCount) + " rows of " +
                  std::to_string(tableau.columnCount) + " values the counts give");
  }
  return tableau;
}

StudentTableau readStudentFile(const std::string& name, ArithmeticMode arithmetic) {
  const std::string text = readInputFile(name);
  try {
    return readStudentTableau(text, arithmetic);
  } catch (const UnusableInput& unusable) {
    raiseUnusable(inputName(name) + ": " + unusable.message);
  }
}

}  // namespace kvadrix5
