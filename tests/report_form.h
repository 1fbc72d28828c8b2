// The form of the failure report on standard error, checked without a test
// framework so that the fuzzer can check it too.
#pragma once

#include <optional>
#include <string_view>

namespace kvadrix5::testing {

// What is wrong with `report` as the failure report of `module`, or nothing
// when it has the form
//   "Exception <kind> in module <module> at <8 upper-case hex digits>."
//   a message ending with "."
//   an empty line
// with every line ended by CR LF and the kind a word of letters.
std::optional<std::string_view> reportFormFault(std::string_view report, std::string_view module);

// The message line of a well-formed report, with its point, without its
// line end.
std::string_view reportMessage(std::string_view report);

}  // namespace kvadrix5::testing
