// Questions asked until they are answered, and the one rule for an answer
// the dialog cannot take. At a keyboard nothing typed is lost: a number that
// cannot be read is asked for again, and so is a file name that cannot be
// opened or names a data file that cannot be read; the end of the input
// ends the run at once, since nobody is left to answer. Wherever nobody is
// there to ask (answer files, data typed on a pipe, data files) such an
// answer ends the run, and the end of the input answers every later read
// with no answer, the empty text or 0. A prompt that asks again is one call
// of askUntilAnswered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/failure.h"
#include "dialog/dialog_io.h"
#include "dialog/files.h"

namespace kvadrix5 {

// One question while it is asked.
struct Question {
  DialogIo& io;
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

// An answer character and a line of text (console_reader.h), and the wait
// for Enter (a line read and dropped). At a keyboard, finding the input at
// its end ends the run with "Unexpected end of input".
int readTypedAnswer(DialogIo& io);
std::string readTypedText(DialogIo& io, std::size_t maxChars);
void waitForEnter(DialogIo& io);

// A number item typed as the answer; the rest of the line is left unread.
// Nothing when the question is to be asked again: at a keyboard an item
// that is not a value skips the rest of its line and writes the retry line.
// Elsewhere such an item ends the run as a data file's would.
std::optional<std::int32_t> readTypedInteger(Question& question);
std::optional<double> readTypedReal(Question& question);

// A numerator and a denominator typed as one answer: a typo in either asks
// for both again.
struct TypedFraction {
  std::int32_t numerator = 0;
  std::int32_t denominator = 0;
};
std::optional<TypedFraction> readTypedFraction(Question& question);

// A data file's value typed at the keyboard (after an empty data file
// name), or read from an answer file: as readTypedReal.
std::optional<DataValue> readTypedValue(Question& question);

// Refuses an answer that was read: writes why, and the question comes
// again. Returns nothing, the attempt's result.
std::nullopt_t refuse(Question& question, std::string_view why);
// The same for an answer that the end of input would give again for ever:
// once the input has ended, the run ends at `atEnd` with "Unexpected end of
// input" instead.
std::nullopt_t refuse(Question& question, std::string_view why, FailureSite atEnd);

// A file name typed as the answer: at most kFileNameLength characters. At a
// keyboard a longer line is refused with the line " A név legfeljebb 50
// karakter lehet, adja meg újra ! " and gives nothing, so that the name is
// asked again before anything is done with it; elsewhere its first
// kFileNameLength characters are the name.
std::optional<std::string> readTypedFileName(Question& question);

// A file named as the answer: its handle once open. One that cannot be
// opened gives nothing at a keyboard, after the line " A file nem nyitható
// meg (<message>), adja meg újra ! ", so that the name is asked again;
// elsewhere it ends the run with its failure.
std::optional<os::Handle> openedAsNamed(Question& question, OpenedFile opened);

// A data file named as the answer, while its items are read.
struct DataFile {
  Question& question;
  ByteSource& source;
  std::string_view name;  // as typed
  std::size_t itemLine = 0;  // the line the last item read stands on
};

// A number item of the data file; the rest of the line is left unread, and
// the end of the file reads as 0. Nothing when the file is refused (below)
// for an item that is not a value.
std::optional<std::int32_t> readFileInteger(DataFile& file);
std::optional<DataValue> readFileValue(DataFile& file);

// Refuses the data file for the last item read. At a keyboard it writes the
// line " Hibás adatfile: <name>, <line>. sor: <message> " and gives nothing,
// so that the name is asked again; elsewhere it ends the run with the
// failure.
std::nullopt_t refuseFile(DataFile& file, Failure failure);

}  // namespace kvadrix5
