// The one failure path of the companion programs: input they cannot use (a
// file that cannot be read, a run or a tableau that is not what it claims,
// an option value out of range) raises UnusableInput where it is found, and
// only a main turns it into one line on standard error and exit status 2.
#pragma once

#include <string>
#include <string_view>

namespace kvadrix5 {

struct UnusableInput {
  std::string message;  // without the program's name and without a line end
};

[[noreturn]] void raiseUnusable(std::string message);

// Writes "PROGRAM: MESSAGE" and a line end on standard error; returns 2,
// the status of unusable input.
int reportUnusable(std::string_view program, const UnusableInput& unusable);

}  // namespace kvadrix5
