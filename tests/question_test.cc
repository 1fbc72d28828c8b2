#include "dialog/question.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/failure.h"
#include "dialog/dialog_io.h"
#include "read/console_reader.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::ScratchDirectory;
using testing::toProgramText;

const std::string kRetry = toProgramText(" Hibás szám, adja meg újra ! \n");

// A dialog on a console in memory, at a keyboard or not, its files in a
// scratch directory of its own: input is what it reads, screen what it
// shows.
struct MemoryDialog {
  MemoryDialog(std::string_view input, bool keyboard) : streams(input, screen, scratch.path().string()) {
    setUpIo(io, streams, keyboard);
  }
  ScratchDirectory scratch;
  std::string screen;
  testing::MemoryStreams streams;
  DialogIo io;
};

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
  MemoryDialog dialog(input, keyboard);
  DialogIo& io = dialog.io;
  Asked<Answer> asked;
  try {
    asked.answer = askUntilAnswered(io, [&](Question& question) { return attempt(io, question); });
  } catch (const Failure& failure) {
    asked.failure = failure;
  }
  flushSink(io.screen);
  asked.screen = dialog.screen;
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
      {{"the end at a keyboard", "", true, "? ", FailureSite::NumberAtEnd}, 0},
      {{"empty lines to the end at a keyboard", "\n \n", true, "? ", FailureSite::NumberAtEnd}, 0},
      {{"a typo, then the end", "x\n", true, "? " + kRetry + "? ", FailureSite::NumberAtEnd}, 0},
      {{"a typo in an answer file", "x\n5\n", false, "? ", FailureSite::IntegerItem}, 0},
      {{"the end of an answer file reads 0", "\n", false, "? ", {}}, 0},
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

// The two integers of a fraction are one answer: a typo in either asks for
// both again.
TEST(Question, BothIntegersOfAFractionAreAskedAgain) {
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
      {{"a typo, then the numerator and the end", "1 x\n3\n", true, "? " + kRetry + "? ", FailureSite::NumberAtEnd},
       {}},
      {{"the numerator and the end of an answer file", "3\n", false, "? ", {}}, {3, 0}},
  };
  for (const auto& [c, answer] : cases) expectAsked(c, fraction, answer);
}

// Two answers in one attempt, as the pivot's row and column. A refused
// answer is asked again; once an answer file has ended, it ends the run at
// its own site, while at a keyboard the next read ends it.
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
      {{"refused, then the end of an answer file", "1\n0\n", false, "r? c? zero\r\nr? c? ", kRefusedAtEnd}, {}},
      {{"refused, then the end at a keyboard", "1\n0\n", true, "r? c? zero\r\nr? ", FailureSite::NumberAtEnd}, {}},
      {{"a typo in the column asks for the row", "1\nx\n2\n3\n", true, "r? c? " + kRetry + "r? c? ", {}}, {2, 3}},
      {{"a typo, then the row and the end", "x\n1\n", true, "r? " + kRetry + "r? c? ", FailureSite::NumberAtEnd},
       {}},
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
  expectAsked({"too many, then the end", "31\n", false, "? too many\r\n? ", {}}, count, 0);
}

// The reads that take no number: at a keyboard the end of input ends the
// run, each at its own site; an empty line is an answer. Elsewhere the end
// gives no answer, the empty text and no wait.
TEST(Question, AtAKeyboardTheEndOfInputEndsEveryRead) {
  const struct {
    const char* what;
    void (*read)(DialogIo&);
    FailureSite site;
  } reads[] = {
      {"an answer", [](DialogIo& io) { EXPECT_EQ(readTypedAnswer(io), kNoAnswer); }, FailureSite::AnswerAtEnd},
      {"a line of text", [](DialogIo& io) { EXPECT_EQ(readTypedText(io, 50), ""); }, FailureSite::TextAtEnd},
      {"the wait for Enter", [](DialogIo& io) { waitForEnter(io); }, FailureSite::EnterAtEnd},
  };
  for (const auto& r : reads) {
    for (const std::string_view input : {std::string_view(""), std::string_view("\x1A\n"), std::string_view("\n")}) {
      for (const bool keyboard : {true, false}) {
        SCOPED_TRACE(std::string(r.what) + (keyboard ? " at a keyboard" : " in an answer file") +
                     (input == "\n" ? ", an empty line" : ", the end"));
        MemoryDialog dialog(input, keyboard);
        DialogIo& io = dialog.io;
        if (keyboard && input != "\n") {
          EXPECT_EQ(testing::failureOf([&] { r.read(io); }).site, r.site);
        } else {
          r.read(io);
        }
      }
    }
  }
}

// What a name that cannot be opened comes to: the cannot-open line, the
// failure's message without its final ".", and the name asked again; or
// the failure ending where nobody is asked.
TEST(Question, AFileThatCannotBeOpenedIsNamedAgainAtAKeyboard) {
  for (const bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard ? "at a keyboard" : "in an answer file");
    MemoryDialog dialog("", keyboard);
    DialogIo& io = dialog.io;
    const std::string& screen = dialog.screen;
    Question question{io};
    const auto open = [&](Failure failure) {
      return openedAsNamed(question, OpenedFile{-1, std::move(failure)});
    };
    if (keyboard) {
      EXPECT_EQ(open(Failure{FailureKind::InOut, "File not found", FailureSite::OpenForReading}), std::nullopt);
      EXPECT_EQ(open(Failure{FailureKind::InOut, "Ends with a stop.", FailureSite::OpenForReading}), std::nullopt);
      flushSink(io.screen);
      EXPECT_EQ(screen, toProgramText(" A file nem nyitható meg (File not found), adja meg újra ! \n"
                                      " A file nem nyitható meg (Ends with a stop), adja meg újra ! \n"));
    } else {
      const Failure failure = testing::failureOf(
          [&] { open(Failure{FailureKind::InOut, "Invalid filename", FailureSite::OpenForWriting}); });
      EXPECT_EQ(failure.message, "Invalid filename");
      EXPECT_EQ(failure.site, FailureSite::OpenForWriting);
      EXPECT_EQ(screen, "");
    }
    // A file that opens is simply its handle, which the transcript then owns.
    const OpenedFile created = openForWriting(dialog.streams, "t.txt");
    ASSERT_FALSE(created.failure.has_value());
    EXPECT_EQ(openedAsNamed(question, created), created.handle);
    useTranscriptFile(io, created.handle);
  }
}

// A data file's item that is not a value refuses the file at a keyboard,
// naming the line it stands on (1 + the line feeds before it, CR LF files
// and blank lines included); elsewhere it ends the run at the item's site.
TEST(Question, ADataFileItemThatIsNoValueRefusesTheFileWithItsLine) {
  const struct {
    const char* what;
    std::string_view file;
    bool real;
    std::string line;  // at a keyboard
    FailureSite site;  // elsewhere
  } cases[] = {
      {"an integer on line 3", "2\r\n\r\n 3x\r\n", false, " Hibás adatfile: d.txt, 3. sor: Invalid numeric input \n",
       FailureSite::IntegerItem},
      {"a real on line 2", "2\n1,5\n", true, " Hibás adatfile: d.txt, 2. sor: Invalid numeric input \n",
       FailureSite::RealItem},
      {"a real too large on line 4", "2\n\n\n\t1e999 remark\n", true,
       " Hibás adatfile: d.txt, 4. sor: Floating point overflow \n", FailureSite::RealItemOverflow},
  };
  for (const auto& c : cases) {
    for (const bool keyboard : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (keyboard ? " at a keyboard" : " in an answer file"));
      MemoryDialog dialog("", keyboard);
      DialogIo& io = dialog.io;
      const std::string& screen = dialog.screen;
      Question question{io};
      testing::MemoryInput source(c.file);
      DataFile file{question, source, "d.txt"};
      EXPECT_EQ(readFileInteger(file), 2);
      EXPECT_EQ(file.itemLine, 1u);
      const auto second = [&] { return c.real ? readFileReal(file).has_value() : readFileInteger(file).has_value(); };
      if (keyboard) {
        EXPECT_FALSE(second());
        flushSink(io.screen);
        EXPECT_EQ(screen, toProgramText(c.line));
      } else {
        EXPECT_EQ(testing::failureOf(second).site, c.site);
      }
    }
  }
}

}  // namespace
}  // namespace kvadrix5
