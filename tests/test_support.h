// Helpers shared by the tests: the failure an operation raises, scratch
// directories, whole files, and the program's byte form of readable
// expected texts. The console and files in memory are in memory_streams.h,
// running processes is in process_support.h.
#pragma once

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "tests/memory_streams.h"

namespace kvadrix5 {

// A failure site in a test's message as the report shows it.
inline void PrintTo(FailureSite site, std::ostream* out) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(site));
  *out << digits;
}

}  // namespace kvadrix5

namespace kvadrix5::testing {

// The failure an operation raises; fails the test when none is raised.
template <typename Operation>
Failure failureOf(Operation operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure raised";
  return Failure{FailureKind::EndOfInput, "", FailureSite{}};
}

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The tests' one way from readable expected text to the program's bytes:
// UTF-8 with LF line ends -> code page 852 with CR LF, through the program's
// own table (which utf8/tests/cp852_test checks against iconv). A letter that
// code page 852 lacks fails the test that uses it.
std::string toProgramText(std::string_view utf8);

}  // namespace kvadrix5::testing
