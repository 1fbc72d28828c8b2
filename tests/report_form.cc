/*
 * Checks a failure report from front to back by cutting matched parts off a string view, so each
 * check starts where the one before it stopped and their order follows the layout of the text. The
 * first mismatch ends the check with a fixed sentence as the result. Reading the message back is a
 * separate step that relies on the form being met.
 */
#include "tests/report_form.h"

#include <string>

namespace kvadrix5::testing {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Removes `part` from the front of `text`; false when `text` does not
// begin with it.
bool take(std::string_view& text, std::string_view part) {
  if (text.substr(0, part.size()) != part) return false;
  text.remove_prefix(part.size());
  return true;
}

// Removes the longest front of `text` whose characters are `accepted`;
// returns its length.
template <typename Accepted>
std::size_t takeWhile(std::string_view& text, Accepted accepted) {
  std::size_t n = 0;
  while (n < text.size() && accepted(text[n])) ++n;
  text.remove_prefix(n);
  return n;
}

}  // namespace

std::optional<std::string_view> reportFormFault(std::string_view report, std::string_view module) {
  if (!take(report, "Exception ")) return "the report does not begin with \"Exception \"";
  if (takeWhile(report, isLetter) == 0) return "the report's kind is not a word";
  const std::string inModule = " in module " + std::string(module) + " at ";
  if (!take(report, inModule)) return "the report does not name its module";
  // The run is taken whole before it is counted: nine digits give 9 and 0004000a gives 7, so
  // neither passes.
  if (takeWhile(report, isUpperHex) != 8) return "the report's site is not 8 upper-case hex digits";
  if (!take(report, ".\r\n")) return "the report's first line does not end with \". CR LF\"";
  const std::string_view messageLine = report;
  const std::size_t message = takeWhile(report, [](char c) { return c != '\r' && c != '\n'; });
  if (message == 0) return "the report has no message";
  // The length is known not to be zero here, so message - 1 stays inside the line.
  if (messageLine[message - 1] != '.') return "the report's message does not end with a point";
  // Compares all that is left, so text after the empty line is a fault too.
  if (report != "\r\n\r\n") return "the report does not end with its message's line end and an empty line";
  return std::nullopt;
}

std::string_view reportMessage(std::string_view report) {
  const std::size_t start = report.find("\r\n") + 2;
  return report.substr(start, report.find("\r\n", start) - start);
}

}  // namespace kvadrix5::testing
