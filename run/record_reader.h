// Reads a run record: the JSON Lines that `kvadrix5 --record FILE` writes,
// one object per shown tableau (the format is described in the guide).
#pragma once

#include <string_view>

#include "record/run_record.h"

namespace kvadrix5 {

// Whether the bytes begin as a run record does: its first line starts with
// {"format":"kvadrix5-record". Anything else is taken for a transcript.
bool isRunRecord(std::string_view bytes);

// The run of a whole record. Every line is checked against the format and
// against the lines before it (the same arithmetic, counts and column
// labels; steps counted from 0; each pivot inside the tableau before it,
// with that tableau's labels); the first line that breaks a rule raises
// UnusableInput naming it ("line 3: ..."). A fraction is kept reduced, with
// a positive denominator; the reduced form of a 32-bit fraction may need
// 2^31 (-2147483648 negated).
RunRecord readRunRecord(std::string_view bytes);

}  // namespace kvadrix5
