// What every program of the project answers to a command line that does not
// start its work: the help, the version or a refusal, and how it is written.
#pragma once

#include <string>
#include <string_view>

namespace kvadrix5 {

struct CommandReply {
  std::string text;
  bool toStandardError = false;
  int exitStatus = 0;
};

// How every program of the project refuses its command line, in one line:
// "PROGRAM: WHAT (try 'PROGRAM --help')".
std::string usageRefusal(std::string_view program, std::string_view what);

// The refusal of an argument the program does not take: "unknown option
// '...'" when it starts with "-", else "unexpected argument '...'".
std::string argumentRefusal(std::string_view program, std::string_view argument);

// Writes the reply and returns its status; 1 when the writing fails, so
// that a lost help text is not reported as success (a lost standard output
// is then named on standard error, under the program's name).
int writeReply(const CommandReply& reply, std::string_view program);

}  // namespace kvadrix5
