// Reads a run record: the JSON Lines that `kvadrix5 --record FILE` writes,
// one object per shown tableau (the format is described in the guide), or
// the same objects as any JSON tool rewrites them (blanks, another key
// order, a byte order mark, CR LF line ends).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "record/run_record.h"

namespace kvadrix5 {

// The longest line read, and the deepest nesting of values inside a line's
// object: a record's own are "cells", its rows and a rational cell's pair.
// Both are checked before a line is taken apart, so that no line costs more
// memory than a few times its length. The longest line measured, a 30 x 30
// rational run of random 32-bit fractions pivoted down its diagonal, is
// 12,950,030 bytes; the bound leaves more than twice that.
constexpr std::size_t kLongestRecordLine = std::size_t{32} << 20;
constexpr int kDeepestRecordNesting = 3;

// Whether the bytes are meant as a run record: after a byte order mark and
// blanks they begin with "{". A transcript never does.
bool isRunRecord(std::string_view bytes);

// How a record's lines are read: a line in the writer's own layout (its
// keys in order, no blanks, no escapes) by a quicker way that reads it
// to the same tableau, every other line the general way; or every line the
// general way, which the tests and the fuzzer hold the quicker one to.
enum class RecordLineReading { WritersLayoutFirst, GeneralOnly };

struct RecordReading {
  RunRecord run;
  // Where and why the reading stopped before the end ("line 5: not JSON
  // (at character 80)"); empty when every line was read.
  std::string stoppedAt;
};

// The run of a record, every line checked against the format and against
// the lines before it (the same arithmetic, counts and column labels; steps
// counted from 0; each pivot inside the tableau before it, with that
// tableau's labels). The tableaux before the first line that breaks a rule
// are kept, and stoppedAt names that line; a first line that cannot be read
// raises UnusableInput naming it ("line 1: ..."). Numbers are read exactly:
// a fraction's integers of any length, kept reduced with a positive
// denominator; a decimal beyond the range of a double is refused.
RecordReading readRunRecord(std::string_view bytes,
                            RecordLineReading reading = RecordLineReading::WritersLayoutFirst);

// The same reading one line at a time, holding the line's tableau alone:
// read() checks a line (without its LF) against the format and the lines
// before it and raises UnusableInput naming it ("line 5: not JSON ...").
class RecordLines {
 public:
  explicit RecordLines(RecordLineReading reading = RecordLineReading::WritersLayoutFirst);
  ~RecordLines();
  RecordLines(const RecordLines&) = delete;
  RecordLines& operator=(const RecordLines&) = delete;

  void read(std::string_view text);
  // Raises the refusal of a next line longer than kLongestRecordLine,
  // which its reader need not hold whole.
  [[noreturn]] void refuseLongLine();
  // Counts a line after the first without taking it apart: the line after
  // it is then checked against the entered tableau alone (its counts and
  // column labels), not against the row labels of the line skipped.
  void skipLine();
  int linesRead() const;
  ArithmeticMode arithmetic() const { return arithmetic_; }
  const RecordedTableau& tableau() const { return tableau_; }  // the last line's
  const RecordedPivot& pivot() const { return pivot_; }        // the last line's; none on line 1

  struct Line;

 private:
  bool readCanonicalLine(std::string_view text);

  std::unique_ptr<Line> line_;
  std::string arithmeticName_;
  ArithmeticMode arithmetic_ = ArithmeticMode::Decimal;
  std::vector<std::string> enteredColumnLabels_;
  RecordedTableau tableau_;
  RecordedPivot pivot_;
  // Room for the next line's tableau, traded with tableau_ once the line
  // is read: in a Decimal run its cells' fractions are 0/1 and hold no
  // shown text, so that a line of the writer's layout sets only their
  // doubles.
  RecordedTableau next_;
  bool skipped_ = false;
  RecordLineReading reading_;
};

// The rows of a record line's "cells" as written there, read exactly as
// readRunRecord reads them (the page hands over a line's cells as text, so
// that no integer passes through a JavaScript number). Raises
// UnusableInput for a text that is not rows of cells of the arithmetic.
std::vector<std::vector<RecordedCell>> readRecordCells(std::string_view cells, ArithmeticMode arithmetic);

}  // namespace kvadrix5
