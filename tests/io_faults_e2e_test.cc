// The real program on failing and hostile streams: a full device for the
// screen or the transcript, a directory given as a file, standard input
// closed or ending early, and input lines far longer than any answer.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/process_support.h"
#include "tests/report_form.h"
#include "tests/test_support.h"
#include "tests/tested_program.h"

namespace fs = std::filesystem;

namespace kvadrix5::testing {
namespace {

// The failure ending as standard error shows it.
std::string report(std::string_view kind, std::string_view site, std::string_view message) {
  return "Exception " + std::string(kind) + " in module " + testedProgramName() + " at " + std::string(site) +
         ".\r\n" + std::string(message) + ".\r\n\r\n";
}

// The system's numbers: ENOSPC, or Windows's ERROR_DISK_FULL.
const std::string kDiskFull = testedProgramIsForWindows() ? "I/O error 112" : "I/O error 28";

const std::string kClosing = toProgramText("\n\n Köszönöm a munkát! \n");

// A whole keyboard run: a 1 x 1 Decimal tableau, one step, no further step.
const std::string kShortSession = "n\nn\nn\n1\n1\nt\n5\ne\n1\n1\nn\n";

// The program run in `directory` with `input` as its whole standard input.
ProgramRun runProgram(const fs::path& directory, const std::string& input) {
  return runProcess({.argv = {KVADRIX5_BINARY}, .directory = directory, .inputBytes = input});
}

TEST(FullDevice, StandardOutputOnAFullDeviceEndsTheRunWithTheDiskFullError) {
  ScratchDirectory scratch;
  const ProgramRun run = runProcess({.argv = {KVADRIX5_BINARY},
                                     .directory = scratch.path(),
                                     .inputBytes = kShortSession,
                                     .output = Output::Full});
  EXPECT_EQ(run.standardError, report("InOutError", "00070001", kDiskFull));
  EXPECT_EQ(run.exitStatus, 1);
}

// A reader that has gone away (`kvadrix5 < answers | head`, say) makes the
// screen's write fail like any other: the failure ending, not the end by the
// broken-pipe signal, which would report nothing and lose what the
// transcript still held.
TEST(BrokenPipe, StandardOutputWithoutAReaderEndsTheRunWithTheBrokenPipeError) {
  ScratchDirectory scratch;
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  const ProgramRun run = runProcess({.argv = {KVADRIX5_BINARY},
                                     .directory = scratch.path(),
                                     .inputBytes = kShortSession,
                                     .output = Output::Descriptor,
                                     .outputFd = ends[1]});
  ::close(ends[1]);
  if (testedProgramIsForWindows()) {
    // ERROR_NO_DATA from Windows, ERROR_PIPE_NOT_CONNECTED from wine.
    EXPECT_TRUE(run.standardError == report("InOutError", "00070001", "I/O error 232") ||
                run.standardError == report("InOutError", "00070001", "I/O error 233"))
        << run.standardError;
  } else {
    EXPECT_EQ(run.standardError, report("InOutError", "00070001", "I/O error 32"));  // EPIPE
  }
  EXPECT_EQ(run.exitStatus, 1);
}

// The transcript is named as typed, relative to the working directory; a
// link there leads it to the full device. Its first two lines stay within
// the 128-byte file buffer, so the first write to the device is made by the
// header, which follows the display question.
TEST(FullDevice, TranscriptOnAFullDeviceEndsTheRunAfterTheDisplayQuestion) {
  ScratchDirectory scratch;
  fs::create_symlink("/dev/full", scratch.path() / "tele.txt");
  const ProgramRun run = runProgram(scratch.path(),
                                    "n\ni\ntele.txt\nMegjegyzes\nn\n1\n1\nt\n5\ne\n1\n1\nn\n");
  EXPECT_EQ(run.standardError, report("InOutError", "00070001", kDiskFull));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.standardOutput.ends_with(
      toProgramText(" A képernyöre az eredményeket vagy csak 01-et írjunk ? (e/0) ")))
      << run.standardOutput;
}

// A run under a file-size limit (`ulimit -f 64`: 65536 bytes a file). The
// write that would pass it fails (EFBIG) instead of ending the program by
// its signal: the failure ending reports it and passes on what the screen
// and the other file hold, the full file keeping every byte up to the
// limit. Each case makes one file the first to outgrow it.
TEST(FileSizeLimit, AFileThatReachesTheLimitEndsTheRunWithItsReport) {
  if (testedProgramIsForWindows()) GTEST_SKIP() << "Windows has no file-size limit";
  constexpr std::size_t kLimit = 64 * 1024;
  // A 1 x 1 tableau pivoted again and again, each step some 60 bytes of
  // transcript and more of record, until the limit.
  std::string answers = "n\ni\nt.txt\n\nn\n1\n1\nt\n5\ne\n";
  for (int step = 0; step < 2000; ++step) answers += "1\n1\ny\n";
  answers += "1\n1\nn\n";
  const struct {
    const char* what;
    std::vector<std::string> options;
    const char* fullFile;
  } cases[] = {
      {"the transcript", {}, "t.txt"},
      {"the record", {"--record=r.jsonl"}, "r.jsonl"},
  };
  const std::string pivotRecord = toProgramText("A föelem sora és oszlopa:");
  const std::string stepTitle = toProgramText(". módosítás után :");
  const auto count = [](std::string_view text, std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory clean;
    std::vector<std::string> argv{KVADRIX5_BINARY};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const ProgramRun whole = runProcess({.argv = argv, .directory = clean.path(), .inputBytes = answers});
    ASSERT_EQ(whole.exitStatus, 0) << whole.standardError;
    ASSERT_GT(fs::file_size(clean.path() / c.fullFile), kLimit);

    ScratchDirectory limited;
    argv.insert(argv.begin(), {"/bin/bash", "-c", "ulimit -f 64 && exec \"$@\"", "bash"});
    const ProgramRun run = runProcess({.argv = argv, .directory = limited.path(), .inputBytes = answers});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(reportFormFault(run.standardError, testedProgramName()), std::nullopt) << run.standardError;
    EXPECT_EQ(reportMessage(run.standardError), "I/O error 27.");  // EFBIG
    EXPECT_TRUE(whole.standardOutput.starts_with(run.standardOutput));
    EXPECT_EQ(readFile(limited.path() / c.fullFile), readFile(clean.path() / c.fullFile).substr(0, kLimit));
    const std::string transcript = readFile(limited.path() / "t.txt");
    EXPECT_TRUE(readFile(clean.path() / "t.txt").starts_with(transcript));
    // A transcript below the limit holds every step that the screen has shown.
    EXPECT_GT(count(run.standardOutput, stepTitle), 0u);
    if (std::string_view(c.fullFile) != "t.txt") {
      EXPECT_GE(count(transcript, pivotRecord), count(run.standardOutput, stepTitle));
    }
  }
}

struct DirectoryCase {
  const char* name;
  std::string input;
  std::string_view site;
  std::string_view lastPrompt;  // UTF-8
};

TEST(Directory, ADirectoryGivenAsAFileIsRefusedAsAccessDenied) {
  const DirectoryCase cases[] = {
      {"data file", "n\nn\ni\nadatok\n", "00040001", "  Kérem, adja meg a adatfile nevét: "},
      {"transcript", "n\ni\nadatok\n", "00040002", "   Kérem, adja meg az output file nevét : "},
  };
  for (const DirectoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    fs::create_directory(scratch.path() / "adatok");
    const ProgramRun run = runProgram(scratch.path(), c.input);
    EXPECT_EQ(run.standardError, report("InOutError", c.site, "File access denied"));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.standardOutput.ends_with(toProgramText(c.lastPrompt))) << run.standardOutput;
  }
}

// A run ends with status 0 only after the closing words and with status 1
// only after a well-formed failure report, with nothing on standard error
// in the first case.
void expectConsistentEnding(const ProgramRun& run) {
  if (run.exitStatus == 0) {
    EXPECT_TRUE(run.standardOutput.ends_with(kClosing));
    EXPECT_EQ(run.standardError, "");
  } else {
    EXPECT_EQ(run.exitStatus, 1) << "not ended by the program itself";
    EXPECT_EQ(reportFormFault(run.standardError, testedProgramName()), std::nullopt) << run.standardError;
    EXPECT_EQ(run.standardOutput.find(kClosing), std::string::npos);
  }
}

TEST(InputEnd, ClosedStandardInputIsAFailedReadAtTheFirstQuestion) {
  ScratchDirectory scratch;
  const ProgramRun run =
      runProcess({.argv = {KVADRIX5_BINARY}, .directory = scratch.path(), .input = Input::Closed});
  expectConsistentEnding(run);
  EXPECT_EQ(run.standardError, report("InOutError", "00030001", "I/O error 9"));  // EBADF
  EXPECT_TRUE(run.standardOutput.ends_with(toProgramText("Kér nyomtatót ? (i/n) ")));
}

// Only the answer "n" to the another-step question leads to the closing
// words, so an input that ends before it must end the run by the failure
// ending; whatever input is missing, the run may not wait for it for ever.
TEST(InputEnd, AnInputThatEndsEarlyEndsTheRunByTheFailureEnding) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"empty", ""},
      {"after the printer answer", "i\n"},
      {"after the transcript name", "n\ni\nvege.txt\n"},
      {"at a denominator", "n\nn\nn\n1\n1\nr\n3\n"},
      {"at the another-step question", "n\nn\nn\n1\n1\nt\n5\ne\n1\n1\n"},
      {"within a line", "n\nn\nn\n1\n1\nt\n5\ne\n1\n1\ny"},
      {"at a Ctrl-Z", "n\nn\nn\n1\n1\nt\n5\ne\n\x1a" "1\n1\nn\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    const ProgramRun run = runProgram(scratch.path(), c.input);
    expectConsistentEnding(run);
    EXPECT_EQ(run.exitStatus, 1);
  }
  // Empty input answers no question, so the run takes the keyboard, a
  // 0 x 0 tableau and Rational arithmetic, and reaches the pivot prompt.
  ScratchDirectory scratch;
  const ProgramRun empty = runProgram(scratch.path(), "");
  EXPECT_NE(empty.standardOutput.find(toProgramText("Adja meg a föelem sorát ")), std::string::npos);
}

// --- Long lines ---------------------------------------------------------------

constexpr std::size_t kLongLine = 100u << 20;  // 100 MiB

// Writes a session into `fd`, then closes it. Three of its lines stand at
// prompts that read little of a line: the printer wait (ignored whole), the
// comment (its first 200 characters) and a line of blanks before a number
// item (passed over). Each is `longLength` bytes, written in chunks so that
// it never exists whole.
void writeSession(int fd, std::size_t longLength) {
  const auto writeAll = [fd](std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  };
  const auto writeLong = [&](char c) {
    const std::string chunk(1u << 20, c);
    for (std::size_t left = longLength; left > 0;) {
      const std::size_t take = left < chunk.size() ? left : chunk.size();
      if (!writeAll(std::string_view(chunk.data(), take))) return false;
      left -= take;
    }
    return writeAll("\n");
  };
  // printer "i", its wait line; transcript "i" to t.txt; the comment;
  // keyboard, 1 x 1, Decimal; a line of blanks, then the cell 5; Values;
  // pivot (1, 1); no further step.
  writeAll("i\n") && writeLong('x') && writeAll("i\nt.txt\n") && writeLong('y') &&
      writeAll("n\n1\n1\nt\n") && writeLong(' ') && writeAll("5\ne\n1\n1\nn\n");
  ::close(fd);
}

struct LongRun {
  ProgramRun run;
  std::string transcript;
};

LongRun runLongSession(std::size_t longLength) {
  ScratchDirectory scratch;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  std::thread writer(writeSession, ends[1], longLength);
  LongRun run;
  run.run = runProcess({.argv = {KVADRIX5_BINARY},
                        .directory = scratch.path(),
                        .input = Input::Descriptor,
                        .inputFd = ends[0]});
  ::close(ends[0]);  // a writer still writing now meets a broken pipe
  writer.join();
  if (fs::exists(scratch.path() / "t.txt")) run.transcript = readFile(scratch.path() / "t.txt");
  return run;
}

TEST(LongLines, AHundredMegabyteLineIsPassedOverInConstantMemory) {
  std::signal(SIGPIPE, SIG_IGN);  // the writer must not die with the program
  // The same session with 200-character lines: the comment keeps 200
  // characters either way, so screen and transcript must be the same.
  const LongRun reference = runLongSession(200);
  const LongRun run = runLongSession(kLongLine);
  ASSERT_EQ(reference.run.exitStatus, 0) << reference.run.standardError;
  EXPECT_EQ(run.run.exitStatus, 0) << run.run.standardError;
  EXPECT_EQ(run.run.standardError, "");
  EXPECT_TRUE(run.run.standardOutput.ends_with(kClosing));
  EXPECT_EQ(run.run.standardOutput, reference.run.standardOutput);
  EXPECT_EQ(run.transcript, reference.transcript);
  EXPECT_NE(run.transcript.find(std::string(200, 'y') + "\r\n"), std::string::npos);
  EXPECT_NE(run.run.standardOutput.find(toProgramText(" A1|  1.00 \n")), std::string::npos);
  ::testing::Test::RecordProperty("peakResidentKilobytes",
                                  static_cast<int>(run.run.peakResidentKilobytes));
  // Far below the 100 MiB of a line: the line is never held. Under wine
  // the count holds wine's own memory too.
  EXPECT_LT(run.run.peakResidentKilobytes, (testedProgramIsForWindows() ? 40 : 20) * 1024) << "kilobytes";
}

}  // namespace
}  // namespace kvadrix5::testing
