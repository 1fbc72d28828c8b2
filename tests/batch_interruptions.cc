/*
 * Measures a clean run of each generated session, then repeats the session with a signal at a
 * drawn moment and compares what is left with the clean run. The clean run serves twice: its
 * transcript and screen are what the interrupted ones must begin, and its duration sets the range
 * the moments are drawn from. Sessions are therefore generated first, measured next and
 * interrupted last. One random generator passes through the rows in table order, so a row's moment
 * also depends on its place in the table. A separate case fills a FIFO, so that the program's own
 * blocking picks the moment.
 */
#include "tests/batch_interruptions.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/process_support.h"
#include "tests/test_support.h"

namespace kvadrix5::testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The leading line end ties a match to the start of a line; the same words further along a line
// are not counted.
const std::string kPivotRecord = toProgramText("\nA föelem sora és oszlopa: ");
// A step's title on the screen, as the program writes it and as the
// companion passes it on.
constexpr std::string_view kStepTitle = " A táblázat a(z) ";

// The search resumes one byte after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
int occurrences(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

BatchSession sessionIn(const fs::path& folder) {
  return {folder / "data.txt", readFile(folder / ("answers-" + std::to_string(kBatchSteps) + ".txt"))};
}

// How the answers reach the program.
enum class Feeding {
  AllAtOnce,  // written at once, as pasted
  InParts,    // in parts with pauses longer than the program needs for each
};

// Where the screen goes.
enum class Screen {
  File,        // a file: the program never waits to write it
  UnreadPipe,  // a pipe the test reads only after the signal
};

struct Row {
  int signal;
  bool rational;
  Feeding feeding;
  Screen screen;
};

// Four signals, two arithmetics, two feedings and two screens give 32 rows. Reordering them
// changes which moment each one draws.
std::vector<Row> tableRows() {
  std::vector<Row> rows;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    for (const bool rational : {false, true}) {
      for (const Feeding feeding : {Feeding::AllAtOnce, Feeding::InParts}) {
        for (const Screen screen : {Screen::File, Screen::UnreadPipe}) {
          rows.push_back({signal, rational, feeding, screen});
        }
      }
    }
  }
  return rows;
}

std::string describe(const Row& row, Clock::duration moment) {
  return "signal " + std::to_string(row.signal) + (row.rational ? ", Rational" : ", Decimal") +
         (row.feeding == Feeding::AllAtOnce ? ", answers at once" : ", answers in parts") +
         (row.screen == Screen::File ? ", screen to a file" : ", screen unread") + ", after " +
         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(moment).count()) +
         " ms";
}

// An empty part passes, so a run interrupted before it wrote anything still counts as a beginning.
bool isPrefix(std::string_view part, std::string_view whole) { return whole.starts_with(part); }

// The error code keeps file_size from throwing: the transcript may not exist yet when the signal
// is due, and then counts as 0 bytes.
std::uintmax_t sizeOf(const fs::path& file) {
  std::error_code missing;
  const std::uintmax_t size = fs::file_size(file, missing);
  return missing ? 0 : size;
}

// The uninterrupted run of one session, and how long it took.
struct CleanRun {
  std::string transcript;
  std::string screen;
  Clock::duration duration;
};

CleanRun cleanRun(const BatchProgram& target, const BatchSession& session) {
  ScratchDirectory dir;
  fs::copy_file(session.dataFile, dir.path() / "data.txt");
  const auto start = Clock::now();
  const ProgramRun run = runProcess({.argv = {target.program}, .directory = dir.path(), .inputBytes = session.answers});
  const auto duration = Clock::now() - start;
  // ASSERT_EQ needs a function returning void, so a failure is only recorded here;
  // interruptBatchSessions stops later if the transcript lacks its steps.
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  return {readFile(dir.path() / kBatchTranscript), run.standardOutput, duration};
}

// The answers but the last, in `count` parts of whole lines: the run then
// never ends by itself, and waits for more at the end of each part.
std::vector<std::string> answerParts(const std::string& answers, int count) {
  // Starting at size - 2 skips the line end that closes the text, so the search finds the one
  // before the last line. In "a\nb\nn\n" it finds index 3, and the first 4 bytes, "a\nb\n", are
  // kept.
  const std::size_t lastLine = answers.rfind('\n', answers.size() - 2) + 1;
  const std::string_view withheld = std::string_view(answers).substr(0, lastLine);
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (int k = 1; k <= count; ++k) {
    std::size_t to = withheld.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(count);
    // An even cut may fall inside a line, so it moves past the next line end: "aa\nbb\ncc\n" in
    // two parts is first cut at 9 * 1 / 2 = 4, then at 6. The last cut stays at the end of the
    // text, where a search would find nothing.
    if (k < count) to = withheld.find('\n', to) + 1;
    parts.emplace_back(withheld.substr(from, to - from));
    from = to;
  }
  return parts;
}

void interruptRow(const BatchProgram& target, const BatchSession& session, const CleanRun& clean,
                  const Row& row, std::mt19937& random) {
  constexpr int kParts = 10;
  const std::vector<std::string> parts =
      answerParts(session.answers, row.feeding == Feeding::AllAtOnce ? 1 : kParts);
  // In parts, each part comes after twice the time the program needs for
  // it; at once, the signal may also find the program waiting at the end.
  const Clock::duration pause = row.feeding == Feeding::AllAtOnce ? Clock::duration{} : clean.duration * 2 / kParts;
  // For a clean run of 1 s, answers at once give moments up to 1.1 s; in parts the pause is 200 ms
  // and the moments reach 2 s.
  const Clock::duration span = row.feeding == Feeding::AllAtOnce ? clean.duration * 11 / 10 : pause * kParts;
  const auto moment = std::chrono::duration_cast<Clock::duration>(
      span * std::uniform_real_distribution<double>(0.0, 1.0)(random));
  SCOPED_TRACE(describe(row, moment));

  ScratchDirectory dir;
  fs::copy_file(session.dataFile, dir.path() / "data.txt");
  const fs::path transcriptFile = dir.path() / kBatchTranscript;
  Launch launch{.argv = {target.program}, .directory = dir.path(), .input = Input::Pipe};
  int screenFile = -1;
  if (row.screen == Screen::File) {
    screenFile = ::open((dir.path() / "screen.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(screenFile, 0);
    launch.output = Output::Descriptor;
    launch.outputFd = screenFile;
  }
  Process live(launch);
  if (screenFile >= 0) ::close(screenFile);

  const auto start = Clock::now();
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const auto due = start + pause * static_cast<int>(k);
    // Due times count from the start, so delays do not add up. With a pause of 200 ms and a moment
    // of 450 ms, parts go out at 0, 200 and 400 ms; the one due at 600 ms is not sent.
    if (due > start + moment) break;
    std::this_thread::sleep_until(due);
    live.send(parts[k]);
  }
  std::this_thread::sleep_until(start + moment);
  // The two sizes bracket the signal: what is counted before it must still be there at the end,
  // and the one after it limits how many steps may follow.
  const std::uintmax_t before = sizeOf(transcriptFile);
  live.signal(row.signal);
  const auto signalled = Clock::now();
  const std::uintmax_t after = sizeOf(transcriptFile);
  const ProgramRun run = live.finish();

  EXPECT_EQ(run.exitStatus, 128 + row.signal);
  EXPECT_LE(run.ended - signalled, kInterruptionBound)
      << std::chrono::duration_cast<std::chrono::milliseconds>(run.ended - signalled).count() << " ms";
  EXPECT_EQ(run.standardError, "");
  // A signal that comes before the transcript is created leaves no file, which is taken as an
  // empty transcript.
  const std::string transcript = fs::exists(transcriptFile) ? readFile(transcriptFile) : "";
  EXPECT_TRUE(isPrefix(transcript, clean.transcript)) << transcript.size() << " bytes";
  EXPECT_GE(transcript.size(), before);
  // A forwarded signal arrives later than it was sent, so the size found here would say nothing
  // about the step it interrupted.
  if (!target.signalIsForwarded) {
    // The size found just after the signal is at least the size at it.
    const int stepsAtSignal = pivotRecordsIn(std::string_view(clean.transcript).substr(0, after));
    // One step may still be completed: with 412 records at the signal, 413 pass and 414 fail.
    EXPECT_LE(pivotRecordsIn(transcript), stepsAtSignal + 1);
  }
  const std::string screen = row.screen == Screen::File ? readFile(dir.path() / "screen.txt") : run.standardOutput;
  EXPECT_TRUE(isPrefix(screen, clean.screen)) << screen.size() << " bytes";
}

}  // namespace

BatchSessions makeBatchSessions(const fs::path& directory) {
  const ProgramRun made = runProcess({.argv = {KVADRIX5_PYTHON, KVADRIX5_MAKE_SESSIONS, directory.string(), "--steps",
                                               std::to_string(kBatchSteps)},
                                      .directory = directory});
  if (made.exitStatus != 0) throw std::runtime_error("make_sessions.py failed: " + made.standardError);
  // The answers are read into memory, but the data files stay paths into `directory`, which must
  // exist as long as the sessions are used.
  return {sessionIn(directory / "decimal"), sessionIn(directory / "rational")};
}

int pivotRecordsIn(std::string_view transcript) { return occurrences(transcript, kPivotRecord); }

void interruptBatchSessions(const BatchProgram& target) {
  ScratchDirectory generated;
  const BatchSessions sessions = makeBatchSessions(generated.path());
  const CleanRun decimal = cleanRun(target, sessions.decimal);
  const CleanRun rational = cleanRun(target, sessions.rational);
  // If the record's text did not match the transcript, every count would be 0 and the step limit
  // in the rows would hold trivially.
  ASSERT_EQ(pivotRecordsIn(decimal.transcript), kBatchSteps);
  ASSERT_EQ(pivotRecordsIn(rational.transcript), kBatchSteps);
  // The fixed seed repeats the same sequence of draws, though the moments still scale with the
  // measured duration.
  std::mt19937 random(20240);
  for (const Row& row : tableRows()) {
    interruptRow(target, row.rational ? sessions.rational : sessions.decimal, row.rational ? rational : decimal,
                 row, random);
  }
}

void interruptWithTheScreenUnread(const BatchProgram& target) {
  ScratchDirectory generated;
  const BatchSession session = makeBatchSessions(generated.path()).decimal;
  const CleanRun clean = cleanRun(target, session);
  ScratchDirectory dir;
  fs::copy_file(session.dataFile, dir.path() / "data.txt");
  const fs::path fifo = dir.path() / "screen";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The read end comes first and without blocking, because opening a FIFO for writing waits until
  // a reader has it open.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  Process live({.argv = {target.program}, .directory = dir.path(), .inputBytes = session.answers,
                .output = Output::Descriptor, .outputFd = writer});
  ::close(writer);
  // The signal may go out only once the program is blocked in its write; sent earlier, it would
  // test some other state.
  ASSERT_TRUE(waitsIn(live.pid(), kPipeWrite));
  live.signal(SIGTERM);
  const auto signalled = Clock::now();
  const ProgramRun run = live.finish();
  EXPECT_EQ(run.exitStatus, 128 + SIGTERM);
  EXPECT_LE(run.ended - signalled, kInterruptionBound)
      << std::chrono::duration_cast<std::chrono::milliseconds>(run.ended - signalled).count() << " ms";
  EXPECT_EQ(run.standardError, "");

  std::string screen;
  char chunk[4096];
  // What the FIFO holds stays readable after the program has ended, as the read end was open
  // throughout. With no writer left, read returns 0 and the loop ends.
  for (ssize_t got; (got = ::read(reader, chunk, sizeof chunk)) > 0;) screen.append(chunk, static_cast<std::size_t>(got));
  ::close(reader);
  EXPECT_TRUE(isPrefix(screen, clean.screen)) << screen.size() << " bytes";
  const int stepsShown = occurrences(screen, toProgramText(kStepTitle)) + occurrences(screen, kStepTitle);
  // With no step shown, the last comparison would hold even for a transcript without records.
  ASSERT_GT(stepsShown, 0);
  const std::string transcript = readFile(dir.path() / kBatchTranscript);
  EXPECT_TRUE(isPrefix(transcript, clean.transcript)) << transcript.size() << " bytes";
  EXPECT_GE(pivotRecordsIn(transcript), stepsShown);
}

}  // namespace kvadrix5::testing
