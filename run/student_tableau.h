// A student's own tableau for kvadrix5-check, in the data-file format and
// order (read/data_file.h): the row count and the column count, each on a
// line of its own (the rest of those lines is a remark), then the rows of
// values separated by blanks (a row may go on over lines; what follows a
// row's last value on its line is a remark, unless it is one more value). A
// row may begin with its label ("A1 0.5 1 -2", "A 1 0.5 1 -2", or "A1| ..."
// as the transcript and the screen write it); a labelled row ends with its
// line. In a Rational run a value is a whole number or a fraction p/q of
// integers of any size, also as the transcript writes it ("    1/    2").
// The text may be UTF-8 with a byte order mark, and its minus signs U+2212
// as the exports write them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/tableau.h"
#include "record/run_record.h"

namespace kvadrix5 {

struct StudentCell {
  std::string text;                 // as written, U+2212 as "-"
  RecordedInteger numerator = 0;    // Rational: the fraction as written, the
  RecordedInteger denominator = 1;  // denominator made positive
};

struct StudentRow {
  std::string label;  // empty when the row has none
  int line = 0;       // the line the row begins on
  std::vector<StudentCell> cells;
};

struct StudentTableau {
  int rowCount = 0;
  int columnCount = 0;
  std::vector<StudentRow> rows;
};

// Reads the whole text. A count that is not 0 to 30, a value that is not a
// number of the arithmetic's kind, a row with a value too many or (for a
// labelled row) too few, a text that ends before its last value or that
// holds more than its rows raises UnusableInput naming the row and line.
StudentTableau readStudentTableau(std::string_view text, ArithmeticMode arithmetic);

// readStudentTableau of a file (or "-" for standard input), its messages
// naming the file.
StudentTableau readStudentFile(const std::string& name, ArithmeticMode arithmetic);

}  // namespace kvadrix5
