// Failing writes, one at a time: a whole session with a transcript is run in
// process with its N-th write (to the screen or to the transcript) failing as
// on a full disk, for N = 1, 2, ... until a run meets no fault. Every faulted
// run must end by the failure ending exactly where the write failed.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "dialog/console_reader.h"
#include "output/text_sink.h"

namespace kvadrix5 {
namespace {

// An in-process input stands for a console: the screen is passed on before
// each line is read, not only when its buffer is full, so a run in memory
// writes the screen exactly when a run at a terminal does.
TEST(MemoryConsole, PassesTheScreenOnBeforeEachLineIsRead) {
  std::string shown;
  TextSink screen = memorySink(shown, kConsoleBufferSize);
  ByteSource input = memorySource("i\n\n\n 7\nrest of a line\n");
  input.flushBeforeRead = &screen;

  writeText(screen, "first? ");
  EXPECT_EQ(readAnswer(input), 'i');
  EXPECT_EQ(shown, "first? ");
  writeText(screen, "number? ");
  // The item is two empty lines further on: each line is a wait of its own,
  // and nothing new was written in between, so nothing more is passed on.
  EXPECT_EQ(readIntegerItem(input), 7);
  EXPECT_EQ(shown, "first? number? ");
  skipLine(input);
  writeText(screen, "text? ");
  EXPECT_EQ(readTextLine(input, 4), "rest");
  EXPECT_EQ(shown, "first? number? text? ");
  writeText(screen, "held");
  EXPECT_EQ(readAnswer(input), kNoAnswer);  // the end of the input
  EXPECT_EQ(shown, "first? number? text? held");
}

}  // namespace
}  // namespace kvadrix5
