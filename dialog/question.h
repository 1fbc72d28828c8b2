// Questions asked until they are answered, and the one rule for an answer
// the dialog cannot take. At a keyboard a number that cannot be read is
// asked for again, so that a typo loses nothing already typed; wherever
// nobody is there to ask (answer files, data typed on a pipe, data files)
// it ends the run. A prompt that asks again is one call of askUntilAnswered.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/failure.h"
#include "dialog/dialog_io.h"

namespace kvadrix5 {

// One question while it is asked. After a typo, the end of input ends the
// run with "Unexpected end of input": nobody is left to type the number.
struct Question {
  DialogIo& io;
  bool afterTypo = false;  // the last answer was a typo, asked again since
};

// Asks until an attempt gives the answer, and returns it. An attempt writes
// the prompt, reads the answer through the question it is given, and
// returns it, or nothing to ask again: after a typo (a read below gave
// nothing), or after refusing what was read (refuse below).
template <typename Attempt>
auto askUntilAnswered(DialogIo& io, Attempt attempt) {
  Question question{io};
  for (;;) {
    if (auto answer = attempt(question)) return *std::move(answer);
  }
}

// A number item typed as the answer; the rest of the line is left unread.
// Nothing when the question is to be asked again: at a keyboard an item
// that is not a value skips the rest of its line and writes the retry line.
// Elsewhere such an item ends the run as a data file's would.
std::optional<std::int32_t> readTypedInteger(Question& question);
std::optional<double> readTypedReal(Question& question);

// A numerator and a denominator typed as one answer: until both are read,
// the answer follows the typo that came before it, so the end of input
// before the denominator ends the run too.
struct TypedFraction {
  std::int32_t numerator = 0;
  std::int32_t denominator = 0;
};
std::optional<TypedFraction> readTypedFraction(Question& question);

// Refuses an answer that was read: writes why, and the question comes
// again. Returns nothing, the attempt's result.
std::nullopt_t refuse(Question& question, std::string_view why);
// The same for an answer that the end of input would give again for ever:
// once the input has ended, the run ends at `atEnd` with "Unexpected end of
// input" instead.
std::nullopt_t refuse(Question& question, std::string_view why, FailureSite atEnd);

// A number item where nobody is asked (a data file, or data typed without
// prompts): its value, or the failure ending. The rest of the line is left
// unread; the end of input reads as 0.
std::int32_t readIntegerItem(ByteSource& source);
double readRealItem(ByteSource& source);

}  // namespace kvadrix5
