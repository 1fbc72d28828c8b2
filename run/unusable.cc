/*
 * Throws the message as an UnusableInput, and reports one by joining name, message and line end
 * first, so a single call writes the line.
 */
#include "run/unusable.h"

#include <utility>

#include "os/os.h"

namespace kvadrix5 {

void raiseUnusable(std::string message) { throw UnusableInput{std::move(message)}; }

int reportUnusable(std::string_view program, const UnusableInput& unusable) {
  const std::string line = std::string(program) + ": " + unusable.message + "\n";
  os::writeAll(os::kStandardError, line.data(), line.size());
  return 2;
}

}  // namespace kvadrix5
