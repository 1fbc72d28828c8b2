#include "dialog/question.h"

#include "output/number_text.h"
#include "text/dialog_texts.h"

namespace kvadrix5 {

namespace {

[[noreturn]] void raiseEndOfInput(FailureSite site) {
  raiseFailure(FailureKind::EndOfInput, "Unexpected end of input", site);
}

// At a keyboard a read that finds the input at its end ends the run.
void requireInput(DialogIo& io, FailureSite site) {
  if (io.keyboard && peekByte(io.input) == kEndOfInput) raiseEndOfInput(site);
}

Failure failureOf(const IntegerItem& item) { return integerFailure(item.fault); }
Failure failureOf(const RealItem& item) { return realFailure(item.fault); }

// A failure's message as a line of the dialog quotes it: the report adds
// the final "." itself.
std::string_view withoutFinalStop(std::string_view message) {
  if (message.ends_with('.')) message.remove_suffix(1);
  return message;
}

// The one decision on a number item typed as an answer. Where nobody is
// asked an item that is not a value ends the run. At a keyboard it skips
// the rest of its line, writes the retry line and gives nothing, so that
// the question comes again; and the end of input ends the run.
template <typename Typed>
auto settle(const Typed& typed, Question& question) -> std::optional<decltype(typed.item.value)> {
  DialogIo& io = question.io;
  if (io.keyboard && typed.metEnd) raiseEndOfInput(FailureSite::NumberAtEnd);
  if (typed.item.fault == ItemFault::None) return typed.item.value;
  if (!io.keyboard) raiseFailure(failureOf(typed.item));
  skipLine(io.input);
  writeLine(io.screen, kRetryLine);
  return std::nullopt;
}

// The same decision on an item of a data file, which a fault refuses whole.
template <typename Typed>
auto settle(const Typed& typed, DataFile& file) -> std::optional<decltype(typed.item.value)> {
  // An item holds no line feed: those before it are all taken.
  file.itemLine = lineFeedsTaken(file.source) + 1;
  if (typed.item.fault == ItemFault::None) return typed.item.value;
  return refuseFile(file, failureOf(typed.item));
}

}  // namespace

int readTypedAnswer(DialogIo& io) {
  requireInput(io, FailureSite::AnswerAtEnd);
  return readAnswer(io.input);
}

std::string readTypedText(DialogIo& io, std::size_t maxChars) {
  requireInput(io, FailureSite::TextAtEnd);
  return readTextLine(io.input, maxChars);
}

void waitForEnter(DialogIo& io) {
  requireInput(io, FailureSite::EnterAtEnd);
  skipLine(io.input);
}

std::optional<std::int32_t> readTypedInteger(Question& question) {
  return settle(takeIntegerItem(question.io.input), question);
}

std::optional<double> readTypedReal(Question& question) {
  return settle(takeRealItem(question.io.input), question);
}

std::optional<TypedFraction> readTypedFraction(Question& question) {
  ByteSource& input = question.io.input;
  const std::optional<std::int32_t> numerator = settle(takeIntegerItem(input), question);
  if (!numerator) return std::nullopt;
  const std::optional<std::int32_t> denominator = settle(takeIntegerItem(input), question);
  if (!denominator) return std::nullopt;
  return TypedFraction{*numerator, *denominator};
}

std::nullopt_t refuse(Question& question, std::string_view why) {
  writeLine(question.io.screen, why);
  return std::nullopt;
}

std::nullopt_t refuse(Question& question, std::string_view why, FailureSite atEnd) {
  if (hasEnded(question.io.input)) raiseEndOfInput(atEnd);
  return refuse(question, why);
}

std::optional<os::Handle> openedAsNamed(Question& question, OpenedFile opened) {
  if (!opened.failure) return opened.handle;
  if (!question.io.keyboard) raiseFailure(*std::move(opened.failure));
  TextSink& screen = question.io.screen;
  writeText(screen, kCannotOpenStart);
  writeText(screen, withoutFinalStop(opened.failure->message));
  writeLine(screen, kCannotOpenEnd);
  return std::nullopt;
}

std::optional<std::int32_t> readFileInteger(DataFile& file) { return settle(takeIntegerItem(file.source), file); }

std::optional<double> readFileReal(DataFile& file) { return settle(takeRealItem(file.source), file); }

std::nullopt_t refuseFile(DataFile& file, Failure failure) {
  if (!file.question.io.keyboard) raiseFailure(std::move(failure));
  TextSink& screen = file.question.io.screen;
  writeText(screen, kBadDataFileStart);
  writeText(screen, file.name);
  writeText(screen, kBadDataFileLine);
  writeText(screen, integerText(static_cast<std::int64_t>(file.itemLine)));
  writeText(screen, kBadDataFileMessage);
  writeText(screen, withoutFinalStop(failure.message));
  writeLine(screen, kBadDataFileEnd);
  return std::nullopt;
}

}  // namespace kvadrix5
