// The lines of the run record: one JSON object per tableau, keys in a fixed
// order, no blanks outside strings (the layout is set out in the user's
// guide). Numbers are written so that a JSON reader gets back exactly the
// double or the integers the run holds.
//
// A line is built in a RecordLine, which keeps its bytes from line to line:
// a run allocates only while its lines grow, never per cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "record/record_format.h"
#include "record/run_record.h"

namespace kvadrix5 {

// How every line of a record begins, and so the file: what --record may
// empty without asking.
constexpr std::string_view kRecordLineStart = R"({"format":"kvadrix5-record")";
static_assert(kRecordLineStart.substr(2, 6) == record_format::kFormatKey &&
              kRecordLineStart.substr(11, 15) == record_format::kFormatName);

// The most characters writeShortestDouble writes: "-1.2345678901234567e-308".
constexpr std::size_t kMaxDoubleText = 24;
// The room writeShortestDouble needs at out: it copies pieces at their
// longest and may write up to this many bytes past out, beyond its text.
constexpr std::size_t kDoubleRoom = 40;

// Writes at out the shortest decimal text that reads back to the same
// double (from the Dragonbox routine of {fmt}, the same in every build),
// laid out as Python's repr lays out a float, so that json.dumps writes the
// same text: fixed-point for magnitudes from 1e-4 to below 1e16, with ".0"
// after an integral value ("1.0", "-0.0", "100.0"), otherwise one digit,
// the further digits after a point, and an exponent of at least two digits
// ("1e-05", "2.5e-300", "1.2345678901234568e+20"). The value must be
// finite, as every cell of a run is. Returns the end of the text; out must
// have kDoubleRoom bytes of room.
char* writeShortestDouble(char* out, double value);

// The same text as a string.
std::string shortestDoubleText(double value);

// One line as it is built; bytes[0, used) holds it.
struct RecordLine {
  std::vector<char> bytes;
  std::size_t used = 0;

  std::string_view text() const { return {bytes.data(), used}; }
};

// The line of the entered tableau and the line of step k (from 1), each
// without its line end, in place of what the line held.
void writeEnteredTableauLine(RecordLine& line, ArithmeticMode arithmetic, const Tableau& tableau);
void writeStepLine(RecordLine& line, ArithmeticMode arithmetic, int step, const RecordedPivot& pivot,
                   const Tableau& after);

// The same lines from the run's model, as strings.
std::string enteredTableauLine(ArithmeticMode arithmetic, const RecordedTableau& tableau);
std::string stepLine(ArithmeticMode arithmetic, int step, const RecordedStep& recorded);

// The whole record of a run: every line, each ended by LF.
std::string recordText(const RunRecord& record);

}  // namespace kvadrix5
