// The scripted sessions of tests/sessions/, one folder each: the standard
// input (`input`), the program's arguments, one a line (`args`, when there
// are any), data files to place beside the program (`files/`), and the
// expected outputs: standard output, standard error and exit status, and
// the files the run must leave behind (`expected_files/`). A session typed
// at a keyboard (with --interactive) may also hold `as_answer_file/`: the
// expected outputs of the same input and files without the option, where
// nobody is asked again, in the same form. Expected texts are kept
// readable: UTF-8, one line per line; they are turned into the program's
// own bytes (code page 852, CR LF) before comparing (session_outcome.h).
// Shared by the tests that run them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace kvadrix5::testing {

inline const std::filesystem::path kSessions = std::filesystem::path(KVADRIX5_TEST_DATA) / "sessions";

// The folder of a keyboard session's expectations as an answer file.
inline constexpr const char* kAsAnswerFile = "as_answer_file";

// Every session's name, in order.
inline std::vector<std::string> sessionNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSessions)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The arguments the session starts the program with.
inline std::vector<std::string> sessionArguments(const std::filesystem::path& session) {
  std::vector<std::string> arguments;
  if (std::filesystem::exists(session / "args")) {
    std::istringstream lines(readFile(session / "args"));
    for (std::string line; std::getline(lines, line);) arguments.push_back(line);
  }
  return arguments;
}

// The session's data files, copied into the directory the program runs in.
inline void placeSessionFiles(const std::filesystem::path& session, const std::filesystem::path& directory) {
  if (std::filesystem::exists(session / "files")) {
    std::filesystem::copy(session / "files", directory, std::filesystem::copy_options::recursive);
  }
}

}  // namespace kvadrix5::testing
