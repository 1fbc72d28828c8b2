/*
 * Checks when a text sink passes its held text on: when the buffer fills, on a flush and on
 * closing. The first three tests write to streams in memory, where the collected string and the
 * write counter show each handover. The others use real descriptors to check the error number, the
 * exact bytes and who closes the descriptor.
 */
#include "io/text_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

TEST(TextSink, HoldsTextUntilTheBufferIsFullOrFlushed) {
  std::string passedOn;
  testing::MemoryStreams streams("", passedOn);
  TextSink sink = streams.outputSink(8);
  writeText(sink, "abc");
  writeLine(sink, "de");  // 7 bytes held
  EXPECT_EQ(passedOn, "");
  writeText(sink, "fghij");  // fills the 8 bytes, passes them on, holds 4
  EXPECT_EQ(passedOn, "abcde\r\nf");
  flushSink(sink);
  EXPECT_EQ(passedOn, "abcde\r\nfghij");
}

TEST(TextSink, FileBufferPassesOnEvery128Bytes) {
  std::string passedOn;
  testing::WriteFaults counter;
  testing::MemoryStreams streams("", passedOn, "", &counter);
  TextSink sink = streams.outputSink(kFileBufferSize);
  writeText(sink, std::string(300, 'x'));
  // 300 = 2 * 128 + 44: two full buffers go out during the write, and the last 44 bytes wait for
  // the close, which makes the third write.
  EXPECT_EQ(counter.writes, 2);
  EXPECT_EQ(passedOn.size(), 256u);
  closeSink(sink);
  EXPECT_EQ(counter.writes, 3);
  EXPECT_EQ(passedOn.size(), 300u);
}

TEST(TextSink, TheChosenWriteFailsAsAFullDiskAndIsNotRepeated) {
  std::string passedOn;
  testing::WriteFaults faults(2);
  testing::MemoryStreams streams("", passedOn, "", &faults);
  TextSink sink = streams.outputSink(4);
  writeText(sink, "1234");
  EXPECT_EQ(testing::failureOf([&] { writeText(sink, "5678"); }).message, "I/O error 28");
  writeText(sink, "9");
  flushSink(sink);
  // The four bytes of the failed write are dropped, so "9" follows "1234" directly.
  EXPECT_EQ(passedOn, "12349");
}

TEST(TextSink, FullDeviceReportsErrorNumber28) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  {
    TextSink sink = fileSink(systemStreams(), fd, 16);
    // Four bytes fit into the buffer of 16, so the device is first written to, and fails, in
    // closeSink.
    writeText(sink, "text");
    const Failure failure = testing::failureOf([&] { closeSink(sink); });
    EXPECT_EQ(failure.kind, FailureKind::InOut);
    EXPECT_EQ(failure.message, "I/O error 28");
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);  // the failed close left it open...
  }
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // ...and the sink closed it as it went
}

TEST(TextSink, AConsoleSinkNeverClosesItsStream) {
  const int fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  {
    TextSink sink = consoleSink(systemStreams(), fd, 16);
    // Both the moved-from sink and the new one are destroyed at the end of the block, and neither
    // may close the descriptor.
    TextSink moved = std::move(sink);
    writeText(moved, "text");
    closeSink(moved);
  }
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  ::close(fd);
}

TEST(TextSink, DescriptorReceivesExactBytes) {
  testing::ScratchDirectory scratch;
  const auto path = scratch.path() / "out";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  TextSink sink = fileSink(systemStreams(), fd, kFileBufferSize);
  writeLine(sink, "\x94 line");
  writeText(sink, std::string(200, 'y'));
  closeSink(sink);
  EXPECT_EQ(testing::readFile(path), "\x94 line\r\n" + std::string(200, 'y'));
}

}  // namespace
}  // namespace kvadrix5
