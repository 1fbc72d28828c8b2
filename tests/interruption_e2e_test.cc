// Interruptions of the real program in the states where it does not wait
// for a typed line: working through answers already read, writing to a
// pipe that is full, opening a FIFO whose other end nobody has opened.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "tests/batch_interruptions.h"
#include "tests/process_support.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace kvadrix5::testing {
namespace {

using Clock = std::chrono::steady_clock;

TEST(Interruption, EndsABatchSessionAtOnceWhateverItIsDoing) {
  interruptBatchSessions({KVADRIX5_BINARY});
}

// A pager left waiting: the screen's reader has stopped for good, and one
// signal still ends the run.
TEST(Interruption, EndsARunWhoseScreenNobodyReads) { interruptWithTheScreenUnread({KVADRIX5_BINARY}); }

std::string readToEnd(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

// The transcript is a FIFO whose reader pauses: the write of the block that
// finds it full waits, and SIGTERM ends that wait. Every block before it
// has reached the reader, and the failure ending completes the block it
// cut short, however long the reader pauses; a second interruption during
// that completion gives it up and ends the run at once.
TEST(Interruption, CompletesTheTranscriptWriteItCutShort) {
  ScratchDirectory generated;
  const BatchSession session = makeBatchSessions(generated.path()).decimal;
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(nowhere, 0);
  std::string clean;
  {
    ScratchDirectory dir;
    fs::copy_file(session.dataFile, dir.path() / "data.txt");
    const ProgramRun run = runProcess({.argv = {KVADRIX5_BINARY}, .directory = dir.path(),
                                       .inputBytes = session.answers, .output = Output::Descriptor,
                                       .outputFd = nowhere});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    clean = readFile(dir.path() / kBatchTranscript);
  }
  for (const bool secondInterruption : {false, true}) {
    SCOPED_TRACE(secondInterruption ? "a second interruption" : "one interruption");
    ScratchDirectory dir;
    fs::copy_file(session.dataFile, dir.path() / "data.txt");
    const fs::path fifo = dir.path() / kBatchTranscript;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const auto capacity = static_cast<std::size_t>(::fcntl(reader, F_GETPIPE_SZ));
    Process live({.argv = {KVADRIX5_BINARY}, .directory = dir.path(), .inputBytes = session.answers,
                  .output = Output::Descriptor, .outputFd = nowhere});
    ASSERT_TRUE(waitsIn(live.pid(), kPipeWrite));
    live.signal(SIGTERM);
    // Still there, waiting to pass the block on.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(waitsIn(live.pid(), kPipeWrite));
    std::string received;
    auto signalled = Clock::now();
    if (secondInterruption) {
      live.signal(SIGTERM);
      signalled = Clock::now();
    } else {
      received = readToEnd(reader);
    }
    const ProgramRun run = live.finish();
    if (secondInterruption) {
      EXPECT_LE(run.ended - signalled, kInterruptionBound);
      received = readToEnd(reader);
    }
    ::close(reader);
    EXPECT_EQ(run.exitStatus, 128 + SIGTERM);
    EXPECT_EQ(run.standardError, "");
    // The file's 128-byte blocks: the pipe took whole ones until it was
    // full, and the next one was cut short.
    const std::size_t expected = capacity + (secondInterruption ? 0 : 128);
    EXPECT_EQ(received.size(), expected);
    EXPECT_TRUE(received == clean.substr(0, received.size()));
  }
  ::close(nowhere);
}

// A FIFO as the data file or as the transcript, whose other end nobody
// opens: the program waits in the opening, and an interruption ends the
// wait and the run by its signal, not as a failed opening. A transcript
// already created receives its opening lines.
TEST(Interruption, EndsTheWaitForTheOtherEndOfAFifo) {
  const std::string answers = "n\ni\nt.txt\n\ni\nd.txt\nt\ne\n1\n1\nn\n";
  const struct {
    const char* fifo;
    int signal;
  } cases[] = {{"d.txt", SIGHUP}, {"d.txt", SIGQUIT}, {"t.txt", SIGINT}, {"t.txt", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fifo) + ", signal " + std::to_string(c.signal));
    ScratchDirectory dir;
    ASSERT_EQ(::mkfifo((dir.path() / c.fifo).c_str(), 0644), 0);
    Process live({.argv = {KVADRIX5_BINARY}, .directory = dir.path(), .inputBytes = answers});
    ASSERT_TRUE(waitsIn(live.pid(), kFifoOpening));
    live.signal(c.signal);
    const auto signalled = Clock::now();
    const ProgramRun run = live.finish();
    EXPECT_EQ(run.exitStatus, 128 + c.signal);
    EXPECT_LE(run.ended - signalled, kInterruptionBound);
    EXPECT_EQ(run.standardError, "");
    if (std::string_view(c.fifo) == "d.txt") {
      EXPECT_EQ(readFile(dir.path() / "t.txt"), " filename: t.txt\r\n program:  Kvadrix5\r\n");
    }
  }
}

}  // namespace
}  // namespace kvadrix5::testing
