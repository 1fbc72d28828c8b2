// What the end-to-end tests know of the program they start, KVADRIX5_BINARY:
// this build's kvadrix5, or a build for another system started through a
// launcher of the same file name (KVADRIX5_PROGRAM_SYSTEM names the system).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kvadrix5::testing {

// The file name that the program's failure report names: the started
// file's, without its directory.
inline std::string testedProgramName() {
  return std::filesystem::path(KVADRIX5_BINARY).filename().string();
}

// A Windows program reports Windows's error numbers.
inline bool testedProgramIsForWindows() {
  return std::string_view(KVADRIX5_PROGRAM_SYSTEM) == "Windows";
}

}  // namespace kvadrix5::testing
