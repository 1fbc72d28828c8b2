#include "dialog/question.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/failure.h"
#include "dialog/console_reader.h"
#include "dialog/dialog_io.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::ScratchDirectory;
using testing::toProgramText;

const std::string kRetry = toProgramText(" Hibás szám, adja meg újra ! \n");

// What a question asked at a console in memory came to.
template <typename Answer>
struct Asked {
  std::string screen;
  std::optional<Answer> answer;    // when the question was answered
  std::optional<Failure> failure;  // when the run ended
};

template <typename Attempt>
auto askIn(std::string_view input, bool keyboard, Attempt attempt) {
  using Answer = typename std::invoke_result_t<Attempt, DialogIo&, Question&>::value_type;
  ScratchDirectory scratch;
  Asked<Answer> asked;
  testing::MemoryStreams streams(input, asked.screen, scratch.path().string());
  DialogIo io;
  setUpIo(io, streams, keyboard);
  try {
    asked.answer = askUntilAnswered(io, [&](Question& question) { return attempt(io, question); });
  } catch (const Failure& failure) {
    asked.failure = failure;
  }
  flushSink(io.screen);
  return asked;
}

struct Case {
  const char* what;
  std::string_view input;
  bool keyboard;
  std::string screen;
  std::optional<FailureSite> endsAt;  // none: the question is answered
};

template <typename Attempt, typename Answer>
void expectAsked(const Case& c, Attempt attempt, Answer answer) {
  SCOPED_TRACE(c.what);
  const auto asked = askIn(c.input, c.keyboard, attempt);
  EXPECT_EQ(asked.screen, c.screen);
  if (c.endsAt) {
    ASSERT_TRUE(asked.failure.has_value());
    EXPECT_EQ(asked.failure->site, *c.endsAt);
    EXPECT_FALSE(asked.answer.has_value());
  } else {
    EXPECT_FALSE(asked.failure.has_value());
    EXPECT_EQ(asked.answer, answer);
  }
}

// One integer per question, as the counts are asked.
TEST(Question, ATypoIsAskedAgainAtAKeyboardAndEndsTheRunElsewhere) {
  const auto count = [](DialogIo& io, Question& question) {
    writeText(io.screen, "? ");
    return readTypedInteger(question);
  };
  const struct {
    Case c;
    std::int32_t answer;
  } cases[] = {
      {{"a typo, then the number", "x\n5\n", true, "? " + kRetry + "? ", {}}, 5},
      {{"two typos", "x\n1y 2\n-8\n", true, "? " + kRetry + "? " + kRetry + "? ", {}}, -8},
      {{"the end without a typo reads 0", "", true, "? ", {}}, 0},
      {{"a typo, then the end", "x\n", true, "? " + kRetry + "? ", FailureSite::RetryAtEnd}, 0},
      {{"a typo, then empty lines to the end", "x\n\n \n", true, "? " + kRetry + "? ", FailureSite::RetryAtEnd}, 0},
      {{"a typo in an answer file", "x\n5\n", false, "? ", FailureSite::IntegerItem}, 0},
  };
  for (const auto& [c, answer] : cases) expectAsked(c, count, answer);
}

TEST(Question, ARealBeyondTheRangeIsATypoAtAKeyboard) {
  const auto cell = [](DialogIo& io, Question& question) {
    writeText(io.screen, "? ");
    return readTypedReal(question);
  };
  const struct {
    Case c;
    double answer;
  } cases[] = {
      {{"too large, then a value", "1e999\n2.5\n", true, "? " + kRetry + "? ", {}}, 2.5},
      {{"too large in an answer file", "1e999\n", false, "? ", FailureSite::RealItemOverflow}, 0},
      {{"not a number in an answer file", "1,5\n", false, "? ", FailureSite::RealItem}, 0},
  };
  for (const auto& [c, answer] : cases) expectAsked(c, cell, answer);
}

// The two integers of a fraction are one answer: after a typo in either,
// the end of input before both are read ends the run.
TEST(Question, BothIntegersOfAFractionFollowATypo) {
  const auto fraction = [](DialogIo& io, Question& question) -> std::optional<std::pair<int, int>> {
    writeText(io.screen, "? ");
    const std::optional<TypedFraction> typed = readTypedFraction(question);
    if (!typed) return std::nullopt;
    return std::pair{typed->numerator, typed->denominator};
  };
  const struct {
    Case c;
    std::pair<int, int> answer;
  } cases[] = {
      {{"a typo in the denominator, then both", "1 x\n3 4\n", true, "? " + kRetry + "? ", {}}, {3, 4}},
      {{"a typo in the numerator, then both", "x 1\n3 4\n", true, "? " + kRetry + "? ", {}}, {3, 4}},
      {{"a typo, then the numerator and the end", "1 x\n3\n", true, "? " + kRetry + "? ", FailureSite::RetryAtEnd},
       {}},
      {{"the numerator and the end without a typo", "3\n", true, "? ", {}}, {3, 0}},
  };
  for (const auto& [c, answer] : cases) expectAsked(c, fraction, answer);
}

// Two answers in one attempt, as the pivot's row and column: an answer read
// in full puts a typo behind it. A refused answer is asked again, and ends
// the run at its own site once the input has ended.
TEST(Question, ARefusedAnswerIsAskedAgainUntilTheInputEnds) {
  constexpr FailureSite kRefusedAtEnd = FailureSite::PivotAtEnd;
  const auto pivot = [&](DialogIo& io, Question& question) -> std::optional<std::pair<int, int>> {
    writeText(io.screen, "r? ");
    const std::optional<std::int32_t> row = readTypedInteger(question);
    if (!row) return std::nullopt;
    skipLine(io.input);
    writeText(io.screen, "c? ");
    const std::optional<std::int32_t> column = readTypedInteger(question);
    if (!column) return std::nullopt;
    skipLine(io.input);
    if (*column == 0) return refuse(question, "zero", kRefusedAtEnd);
    return std::pair{*row, *column};
  };
  const struct {
    Case c;
    std::pair<int, int> answer;
  } cases[] = {
      {{"refused, then answered", "1\n0\n2\n3\n", true, "r? c? zero\r\nr? c? ", {}}, {2, 3}},
      {{"refused in an answer file too", "1\n0\n2\n3\n", false, "r? c? zero\r\nr? c? ", {}}, {2, 3}},
      {{"refused, then the end", "1\n0\n", true, "r? c? zero\r\nr? c? ", kRefusedAtEnd}, {}},
      {{"a typo in the column asks for the row", "1\nx\n2\n3\n", true, "r? c? " + kRetry + "r? c? ", {}}, {2, 3}},
      {{"a typo, then the row and the end", "x\n1\n", true, "r? " + kRetry + "r? c? ", kRefusedAtEnd}, {}},
  };
  for (const auto& [c, answer] : cases) expectAsked(c, pivot, answer);
}

// A refusal that the end of input cannot repeat asks again without a guard.
TEST(Question, ARefusalWithoutASiteAsksAgainAfterTheEnd) {
  const auto count = [](DialogIo& io, Question& question) -> std::optional<std::int32_t> {
    writeText(io.screen, "? ");
    const std::optional<std::int32_t> typed = readTypedInteger(question);
    if (!typed) return std::nullopt;
    skipLine(io.input);
    if (*typed > 30) return refuse(question, "too many");
    return typed;
  };
  expectAsked({"too many, then the end", "31\n", true, "? too many\r\n? ", {}}, count, 0);
}

}  // namespace
}  // namespace kvadrix5
