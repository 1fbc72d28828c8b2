// Interruptions of the long batch session: the 1,000-step answer files of
// bench/make_sessions.py (a 30 x 30 tableau from a data file, the
// transcript on), run by a test from a scratch directory, and a table of
// signals at random moments of such a run.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvadrix5::testing {

// How long a run may go on after the signal that interrupts it: a tenth of
// a second, with room for a build that runs slowly (under the sanitizers or
// an emulator).
#ifdef KVADRIX5_SLOW_PROGRAM
constexpr std::chrono::milliseconds kInterruptionBound{500};
#else
constexpr std::chrono::milliseconds kInterruptionBound{100};
#endif

// A session: its data file, read by a run started in the directory that
// holds a copy of it, and its answers; the run writes its transcript to
// kBatchTranscript there (make_sessions.py names each length's own).
struct BatchSession {
  std::filesystem::path dataFile;
  std::string answers;  // the whole answer file, its last answer "n" ending the run
};
constexpr std::string_view kBatchTranscript = "transcript-1000.txt";
constexpr int kBatchSteps = 1000;

// Both sessions, generated in `directory`.
struct BatchSessions {
  BatchSession decimal;
  BatchSession rational;
};
BatchSessions makeBatchSessions(const std::filesystem::path& directory);

// How often the transcript records a pivot step.
int pivotRecordsIn(std::string_view transcript);

// What is started and how it shows the run.
struct BatchProgram {
  std::string program;           // kvadrix5, or the companion that runs it
  bool signalIsForwarded = false;  // the signal reaches kvadrix5 through another process
};

// SIGINT, SIGTERM, SIGHUP and SIGQUIT at random moments of the session, in
// Decimal and Rational arithmetic, while the program reads its answers
// (given all at once, or in parts with pauses between), computes, writes
// the transcript, or waits to write a screen that nobody reads until the
// signal. Every run must end by its signal within kInterruptionBound, and
// its transcript and screen must be beginnings of the uninterrupted run's,
// the transcript no shorter than it was before the signal and, where the
// signal reaches kvadrix5 directly, at most one step longer than at the
// signal.
void interruptBatchSessions(const BatchProgram& target);

// The screen is a FIFO held open and never read: the run waits to write it
// until one SIGTERM, which must end it by that signal within
// kInterruptionBound, its transcript a beginning of the uninterrupted run's
// holding every step the screen had taken.
void interruptWithTheScreenUnread(const BatchProgram& target);

}  // namespace kvadrix5::testing
