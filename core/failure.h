// The one failure path of the program. Every failed input or output
// operation and every arithmetic fault raises a Failure where it is found;
// nothing catches it but the entry point (or a test harness), which turns it
// into the three-line report on standard error and exit status 1.
#pragma once

#include <string>
#include <string_view>

#include "core/failure_site.h"

namespace kvadrix5 {

enum class FailureKind {
  InOut,               // opening, reading, writing or closing failed
  Conversion,          // a number item that is not a number of its kind
  FloatOverflow,       // a decimal result beyond the double range
  EndOfInput,          // the dialog needs input that can no longer come
  Range,               // a count outside what the tableau can hold
  Interrupted,         // an interruption (Ctrl-C, a signal) ends the run
};

struct Failure {
  FailureKind kind;
  std::string message;
  FailureSite site;  // where it was raised: the eight digits of the report
};

[[noreturn]] void raiseFailure(FailureKind kind, std::string message, FailureSite site);

// Raises a failure found earlier, where the run decides to end.
[[noreturn]] void raiseFailure(Failure failure);

// "I/O error <n>" for a failed system call with error number n.
std::string ioErrorMessage(int errorNumber);
[[noreturn]] void raiseIoError(int errorNumber, FailureSite site);

// An interruption (Ctrl-C, a signal) ends the run: the entry point passes
// on what the transcript holds and ends as the interruption would have.
[[noreturn]] void raiseInterrupted(FailureSite site);

// The three report lines, each ended by CR LF: "Exception <kind> in module
// <module> at <site>.", the message (with a final "." added unless it is
// empty or has one), and an empty line.
std::string failureReport(const Failure& failure, std::string_view moduleName);

}  // namespace kvadrix5
