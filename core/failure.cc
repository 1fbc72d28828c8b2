/*
 * Builds and throws the program's failures and formats the report for one. The helpers for I/O
 * errors and interruptions go through the three-argument raiseFailure, so each ends in a Failure
 * thrown by value with its kind, message and site. failureReport only builds text from a Failure;
 * writing it out is left to the caller.
 */
#include "core/failure.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace kvadrix5 {

void raiseFailure(FailureKind kind, std::string message, FailureSite site) {
  throw Failure{kind, std::move(message), site};
}

void raiseFailure(Failure failure) { throw std::move(failure); }

std::string ioErrorMessage(int errorNumber) { return "I/O error " + std::to_string(errorNumber); }

void raiseIoError(int errorNumber, FailureSite site) {
  raiseFailure(FailureKind::InOut, ioErrorMessage(errorNumber), site);
}

void raiseInterrupted(FailureSite site) { raiseFailure(FailureKind::Interrupted, "Interrupted", site); }

namespace {

std::string_view failureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::InOut: return "InOutError";
    case FailureKind::Conversion: return "ConvertError";
    case FailureKind::FloatOverflow: return "FloatOverflow";
    case FailureKind::EndOfInput: return "EndOfInput";
    case FailureKind::Range: return "RangeError";
    case FailureKind::Interrupted: return "Interrupted";
  }
  return "Failure";
}

}  // namespace

std::string failureReport(const Failure& failure, std::string_view moduleName) {
  // Eight hexadecimal digits and the terminating NUL.
  char site[9];
  std::snprintf(site, sizeof site, "%08X", static_cast<unsigned>(failure.site));
  std::string report = "Exception ";
  report += failureKindName(failure.kind);
  report += " in module ";
  report += moduleName;
  report += " at ";
  report += site;
  report += ".\r\n";
  report += failure.message;
  // The emptiness test comes first because back() on an empty string is undefined; "I/O error 2"
  // gets its full stop here.
  if (!failure.message.empty() && failure.message.back() != '.') report += '.';
  report += "\r\n\r\n";
  return report;
}

}  // namespace kvadrix5
