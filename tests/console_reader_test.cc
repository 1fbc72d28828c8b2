#include "read/console_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/failure.h"
#include "io/text_sink.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::failureOf;
using testing::ScratchDirectory;
using testing::writeFile;

// An item's value, or the failure it ends a run with where nobody is asked.
std::int32_t readIntegerItem(ByteSource& source) {
  const IntegerItem item = takeIntegerItem(source).item;
  if (item.fault != ItemFault::None) raiseFailure(integerFailure(item.fault));
  return item.value;
}

double readRealItem(ByteSource& source) {
  const RealItem item = takeRealItem(source).item;
  if (item.fault != ItemFault::None) raiseFailure(realFailure(item.fault));
  return item.value;
}

// --- Where items begin and end ----------------------------------------------

TEST(NumberItems, SkipControlBytesAcrossLinesAndLeaveTheEndingByteUnread) {
  const std::string input("  \t\r\n\n\x01\x1f\0 -17 2.5\x7f\n", 19);
  testing::MemoryInput source(input);
  EXPECT_EQ(readIntegerItem(source), -17);
  EXPECT_EQ(readAnswer(source), ' ');  // the blank after -17 was left unread
  testing::MemoryInput reals("\n\n  2.5\nX\n");
  EXPECT_EQ(readRealItem(reals), 2.5);
  EXPECT_EQ(readAnswer(reals), kNoAnswer);  // the line end after 2.5 is still there
  EXPECT_EQ(readAnswer(reals), 'X');
}

TEST(NumberItems, ByteAboveBlankIsPartOfTheItem) {
  // 127 is not a control byte of 0..32, so it joins the item and spoils it.
  testing::MemoryInput source("2\x7f");
  EXPECT_EQ(failureOf([&] { readIntegerItem(source); }).message, "Invalid numeric input");
}

TEST(NumberItems, LimitSplitsALongItem) {
  // 32 zeros and a 7: the 33rd character begins the next integer item.
  const std::string longInteger = std::string(32, '0') + "7";
  testing::MemoryInput integers(longInteger);
  EXPECT_EQ(readIntegerItem(integers), 0);
  EXPECT_EQ(readIntegerItem(integers), 7);
  EXPECT_EQ(readIntegerItem(integers), 0);

  // A 1 and 63 zeros make the first real item; the 65th character the next.
  const std::string longReal = "1" + std::string(63, '0') + "25";
  testing::MemoryInput reals(longReal);
  EXPECT_EQ(readRealItem(reals), 1e63);
  EXPECT_EQ(readRealItem(reals), 25.0);

  // The split can leave a first part that is no number on its own.
  const std::string badSplit = std::string(31, '0') + "-5";
  testing::MemoryInput split(badSplit);
  EXPECT_EQ(failureOf([&] { readIntegerItem(split); }).message, "Invalid numeric input");
}

TEST(NumberItems, EndOfInputReadsAsZero) {
  const char* inputs[] = {"", "   ", "\r\n\n\t ", "\x1a", "  \n\x1a" "5"};
  for (const char* input : inputs) {
    testing::MemoryInput integers(input);
    EXPECT_EQ(readIntegerItem(integers), 0) << input;
    EXPECT_TRUE(hasEnded(integers)) << input;
    testing::MemoryInput reals(input);
    const double value = readRealItem(reals);
    EXPECT_EQ(value, 0.0) << input;
    EXPECT_FALSE(std::signbit(value)) << input;
  }
}

// --- Byte 26 and the end of input --------------------------------------------

TEST(EndOfInput, Byte26EndsTheSourceForGood) {
  testing::MemoryInput source("12\x1a" "34\nj\n");
  EXPECT_FALSE(hasEnded(source));
  EXPECT_EQ(readIntegerItem(source), 12);
  EXPECT_EQ(readIntegerItem(source), 0);
  EXPECT_TRUE(hasEnded(source));
  EXPECT_EQ(readAnswer(source), kNoAnswer);
  EXPECT_EQ(readTextLine(source, 50), "");
  skipLine(source);
  EXPECT_EQ(readRealItem(source), 0.0);
  EXPECT_TRUE(hasEnded(source));
}

TEST(EndOfInput, Byte26StopsEveryKindOfRead) {
  testing::MemoryInput text("ab\x1a" "cd\nX\n");
  EXPECT_EQ(readTextLine(text, 50), "ab");
  EXPECT_TRUE(hasEnded(text));

  testing::MemoryInput skip("abc\x1a\nX\n");
  skipLine(skip);
  EXPECT_TRUE(hasEnded(skip));
  EXPECT_EQ(readAnswer(skip), kNoAnswer);

  testing::MemoryInput answer("\x1a" "j\n");
  EXPECT_EQ(readAnswer(answer), kNoAnswer);
  EXPECT_TRUE(hasEnded(answer));
}

TEST(EndOfInput, AnEmptySourceGivesNoAnswerAndEmptyText) {
  testing::MemoryInput source("");
  EXPECT_EQ(readAnswer(source), kNoAnswer);
  EXPECT_EQ(readTextLine(source, 50), "");
  skipLine(source);
  EXPECT_TRUE(hasEnded(source));
}

// --- Answers, text lines and line ends ---------------------------------------

TEST(Answer, TakesTheFirstByteOfEachLine) {
  struct Case {
    std::string input;
    std::vector<int> answers;  // successive readAnswer results
  };
  const Case cases[] = {
      {"ja\r\nnem\n", {'j', 'n', kNoAnswer}},
      {" x\n", {' ', kNoAnswer}},
      {"\nk\n", {kNoAnswer, 'k'}},
      {"\r\nk\r\n", {kNoAnswer, 'k', kNoAnswer}},
      {"\rk\nz", {'\r', 'z', kNoAnswer}},  // a lone CR is an ordinary byte
      {"a\rb\nc", {'a', 'c'}},           // ...and ends no line
      {"\xA0\x82\n", {0xA0, kNoAnswer}},
      {"J", {'J', kNoAnswer}},
  };
  for (const Case& c : cases) {
    testing::MemoryInput source(c.input);
    std::vector<int> answers;
    for (std::size_t i = 0; i < c.answers.size(); ++i) answers.push_back(readAnswer(source));
    EXPECT_EQ(answers, c.answers) << c.input;
  }
}

TEST(TextLine, KeepsBlanksStopsAtTheLineEndAndAtTheLimit) {
  struct Case {
    std::string input;
    std::size_t maxChars;
    std::vector<std::string> lines;  // successive readTextLine results
  };
  const Case cases[] = {
      {"  a b  \r\nnext\n", 50, {"  a b  ", "next", ""}},
      {"abc\rdef\r\nX", 50, {"abc\rdef", "X"}},
      {"\n\nX\n", 50, {"", "", "X"}},
      {"\r\n\r\nX", 50, {"", "", "X"}},
      {"abcdefgh\nX", 5, {"abcde", "X"}},
      {"abcde\r\nX", 5, {"abcde", "X"}},
      {"abcd\r\nX", 5, {"abcd", "X"}},
      {"abcd\rX\nY", 5, {"abcd\r", "Y"}},
      {"f\x94" "elem.dat\n", 50, {"f\x94" "elem.dat"}},
      {"last line", 50, {"last line", ""}},
  };
  for (const Case& c : cases) {
    testing::MemoryInput source(c.input);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      lines.push_back(readTextLine(source, c.maxChars));
    }
    EXPECT_EQ(lines, c.lines) << c.input;
  }
}

TEST(SkipLine, DropsThroughTheLineEndOnly) {
  testing::MemoryInput source("12 rest\r\n\rx\nY\n");
  EXPECT_EQ(readIntegerItem(source), 12);
  skipLine(source);
  skipLine(source);  // "\rx\n": a lone CR does not end the line
  EXPECT_EQ(readAnswer(source), 'Y');
  skipLine(source);
  EXPECT_TRUE(hasEnded(source));
}

// --- Descriptors ---------------------------------------------------------------

class DescriptorTest : public ::testing::Test {
 protected:
  // A file in the scratch directory holding `bytes`, opened for reading.
  int fileWith(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = scratch_.path() / name;
    writeFile(path, bytes);
    const int in = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(in, 0);
    return in;
  }

  // A pipe whose read end does not block: a read of an empty pipe fails with
  // EAGAIN instead of waiting, so a read that should not happen shows.
  void nonBlockingPipe(int ends[2]) {
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  }

  ScratchDirectory scratch_;
};

TEST_F(DescriptorTest, SkipsAVeryLongLineAcrossManyBuffers) {
  // 8 MB with no line end (128 buffers), then the next line.
  std::string bytes(8u << 20, 'a');
  bytes += "\r\nZ\n";
  ByteSource source = fileSource(systemStreams(), fileWith("long.txt", bytes));
  bytes.clear();
  bytes.shrink_to_fit();
  EXPECT_EQ(readAnswer(source), 'a');
  EXPECT_EQ(readAnswer(source), 'Z');
  EXPECT_EQ(readAnswer(source), kNoAnswer);
  EXPECT_TRUE(hasEnded(source));
  EXPECT_EQ(bufferSize(source), kReadBufferSize);
  closeSource(source);
}

TEST_F(DescriptorTest, ItemsAndLinesSpanBufferBoundaries) {
  // A file read in buffers of kReadBufferSize bytes: the CR of "abc\r\n" is
  // the last byte of the first buffer, and "-12345" straddles the second
  // boundary, so both must be completed from the next buffer.
  const std::size_t b = kReadBufferSize;
  std::string bytes(b - 5, 'p');
  bytes += "\nabc\r\n";
  bytes += std::string(2 * b - 3 - bytes.size(), ' ');
  bytes += "-12345\r\nyes\n";
  ByteSource source = fileSource(systemStreams(), fileWith("split.txt", bytes));
  skipLine(source);
  EXPECT_EQ(readTextLine(source, 50), "abc");
  EXPECT_EQ(readIntegerItem(source), -12345);
  skipLine(source);
  EXPECT_EQ(readAnswer(source), 'y');
  closeSource(source);
}

TEST_F(DescriptorTest, FlushesTheScreenBeforeEveryRead) {
  // The screen writes into the pipe the reader reads from: the answer can
  // only arrive if the screen was passed on before the read.
  int ends[2];
  nonBlockingPipe(ends);
  TextSink screen = consoleSink(systemStreams(), ends[1], kConsoleBufferSize);
  writeText(screen, "42\n");
  ByteSource source = consoleSource(systemStreams(), ends[0], &screen);
  EXPECT_EQ(readIntegerItem(source), 42);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_F(DescriptorTest, FlushesOnlyWhenItMustRead) {
  // Items already in the buffer are read without a flush, so batch input
  // makes no write per item.
  std::string shown;
  testing::MemoryStreams console("", shown);
  TextSink screen = console.outputSink(kConsoleBufferSize);
  const int fd = fileWith("items.txt", "1 2\n");
  ByteSource source = consoleSource(systemStreams(), fd, &screen);
  writeText(screen, "first? ");
  EXPECT_EQ(shown, "");
  EXPECT_EQ(readIntegerItem(source), 1);
  EXPECT_EQ(shown, "first? ");
  writeText(screen, "second? ");
  EXPECT_EQ(readIntegerItem(source), 2);
  EXPECT_EQ(shown, "first? ");
  writeText(screen, "third? ");
  EXPECT_EQ(readIntegerItem(source), 0);  // needs a read, which meets the end
  EXPECT_EQ(shown, "first? second? third? ");
  ::close(fd);
}

TEST_F(DescriptorTest, Byte26StopsReadingTheDescriptor) {
  // The writer stays open and the pipe is empty after "5\x1a": any further
  // read would fail with EAGAIN.
  int ends[2];
  nonBlockingPipe(ends);
  ASSERT_EQ(::write(ends[1], "5\x1a", 2), 2);
  ByteSource source = fileSource(systemStreams(), ends[0]);
  EXPECT_EQ(readIntegerItem(source), 5);
  EXPECT_EQ(readIntegerItem(source), 0);
  EXPECT_EQ(readAnswer(source), kNoAnswer);
  skipLine(source);
  EXPECT_TRUE(hasEnded(source));
  closeSource(source);
  ::close(ends[1]);
}

TEST_F(DescriptorTest, ReadErrorRaisesIoError) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ByteSource source = consoleSource(systemStreams(), ends[1], nullptr);  // the write end
  const Failure failure = failureOf([&] { readAnswer(source); });
  EXPECT_EQ(failure.kind, FailureKind::InOut);
  EXPECT_EQ(failure.message, "I/O error 9");
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_F(DescriptorTest, CloseSourceClosesOnlyAFile) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ByteSource borrowed = consoleSource(systemStreams(), ends[0], nullptr);
  closeSource(borrowed);
  EXPECT_NE(::fcntl(ends[0], F_GETFD), -1);
  ByteSource owned = fileSource(systemStreams(), ends[0]);
  closeSource(owned);
  EXPECT_EQ(::fcntl(ends[0], F_GETFD), -1);
  EXPECT_TRUE(hasEnded(owned));
  ::close(ends[1]);

  // Closing a descriptor that is no longer open fails with EBADF.
  ByteSource stale = fileSource(systemStreams(), ends[0]);
  const Failure failure = failureOf([&] { closeSource(stale); });
  EXPECT_EQ(failure.kind, FailureKind::InOut);
  EXPECT_EQ(failure.message, "I/O error 9");
}

TEST_F(DescriptorTest, AFileSourceClosesItsFileWhenItGoes) {
  const int fd = fileWith("dropped.txt", "1\n");
  const int kept = fileWith("kept.txt", "2\n");
  {
    ByteSource source = fileSource(systemStreams(), fd);
    ByteSource moved = std::move(source);  // the handle goes with the move, once
    ByteSource console = consoleSource(systemStreams(), kept, nullptr);
    EXPECT_EQ(readIntegerItem(moved), 1);
  }
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  EXPECT_NE(::fcntl(kept, F_GETFD), -1);
  ::close(kept);
}

}  // namespace
}  // namespace kvadrix5
