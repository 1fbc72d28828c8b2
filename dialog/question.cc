#include "dialog/question.h"

#include "text/dialog_texts.h"

namespace kvadrix5 {

namespace {

[[noreturn]] void raiseItemFault(const IntegerItem& item) { raiseIntegerFault(item.fault); }
[[noreturn]] void raiseItemFault(const RealItem& item) { raiseRealFault(item.fault); }

// The one decision on a number item read from `source`: where nobody is
// asked (question is null) an item that is not a value ends the run; at a
// keyboard it skips the rest of its line, writes the retry line and gives
// nothing, so that the question comes again. After a typo the end of input
// ends the run.
template <typename Typed>
auto settle(const Typed& typed, ByteSource& source, Question* question)
    -> std::optional<decltype(typed.item.value)> {
  if (question != nullptr && question->afterTypo && typed.metEnd) {
    raiseFailure(FailureKind::EndOfInput, "Unexpected end of input", FailureSite::RetryAtEnd);
  }
  if (typed.item.fault == ItemFault::None) return typed.item.value;
  if (question == nullptr || !question->io.keyboard) raiseItemFault(typed.item);
  skipLine(source);
  writeLine(question->io.screen, kRetryLine);
  question->afterTypo = true;
  return std::nullopt;
}

// An answer read in full puts a typo before it behind.
template <typename Answer>
std::optional<Answer> answered(Question& question, std::optional<Answer> answer) {
  if (answer) question.afterTypo = false;
  return answer;
}

}  // namespace

std::optional<std::int32_t> readTypedInteger(Question& question) {
  return answered(question, settle(takeIntegerItem(question.io.input), question.io.input, &question));
}

std::optional<double> readTypedReal(Question& question) {
  return answered(question, settle(takeRealItem(question.io.input), question.io.input, &question));
}

std::optional<TypedFraction> readTypedFraction(Question& question) {
  ByteSource& input = question.io.input;
  const std::optional<std::int32_t> numerator = settle(takeIntegerItem(input), input, &question);
  if (!numerator) return std::nullopt;
  const std::optional<std::int32_t> denominator = settle(takeIntegerItem(input), input, &question);
  if (!denominator) return std::nullopt;
  return answered(question, std::optional{TypedFraction{*numerator, *denominator}});
}

std::nullopt_t refuse(Question& question, std::string_view why) {
  writeLine(question.io.screen, why);
  return std::nullopt;
}

std::nullopt_t refuse(Question& question, std::string_view why, FailureSite atEnd) {
  if (hasEnded(question.io.input)) raiseFailure(FailureKind::EndOfInput, "Unexpected end of input", atEnd);
  return refuse(question, why);
}

std::int32_t readIntegerItem(ByteSource& source) { return *settle(takeIntegerItem(source), source, nullptr); }

double readRealItem(ByteSource& source) { return *settle(takeRealItem(source), source, nullptr); }

}  // namespace kvadrix5
