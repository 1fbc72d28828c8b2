// The lines of the run record: one JSON object per tableau, keys in a fixed
// order, no blanks outside strings (the layout is set out in the user's
// guide). Numbers are written so that a JSON reader gets back exactly the
// double or the integers the run holds.
#pragma once

#include <string>
#include <string_view>

#include "record/run_record.h"

namespace kvadrix5 {

// How every line of a record begins, and so the file: what --record may
// empty without asking.
constexpr std::string_view kRecordLineStart = R"({"format":"kvadrix5-record")";

// The shortest decimal text that reads back to the same double, laid out as
// Python's repr lays out a float, so that json.dumps writes the same text:
// fixed-point for magnitudes from 1e-4 to below 1e16, with ".0" after an
// integral value ("1.0", "-0.0", "100.0"), otherwise one digit, the further
// digits after a point, and an exponent of at least two digits ("1e-05",
// "2.5e-300", "1.2345678901234568e+20"). The value must be finite, as every
// cell of a run is.
std::string shortestDoubleText(double value);

// The same text through snprintf and strtod, for standard libraries whose
// to_chars lacks double (emscripten's libc++): the first of 15, 16 and 17
// significant digits (of 1 to 17 for a subnormal value) that reads back.
// It is shortestDoubleText's text wherever that has at most 15 digits;
// beyond, it may take one digit more, and still reads back to the same
// double.
std::string shortestDoubleTextBySnprintf(double value);

// The line of the entered tableau and the line of step k (from 1), each
// without its line end.
std::string enteredTableauLine(ArithmeticMode arithmetic, const RecordedTableau& tableau);
std::string stepLine(ArithmeticMode arithmetic, int step, const RecordedStep& recorded);

// The whole record of a run: every line, each ended by LF.
std::string recordText(const RunRecord& record);

}  // namespace kvadrix5
