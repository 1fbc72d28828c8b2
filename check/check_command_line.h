// kvadrix5-check's command line:
//   kvadrix5-check [--decimals N] [--any-row-order] FILE STEP MINE
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "command/reply.h"

namespace kvadrix5 {

struct CheckCommand {
  bool run = false;      // false: `reply` answers the command line
  CommandReply reply;    // the help, the version or the refusal (status 2)
  CheckOptions options;
  std::string runFile;   // a transcript or a run record; "-": standard input
  int step = 0;
  std::string mineFile;  // "-": standard input
};

// Reads the arguments as kvadrix5-export reads its own; FILE, STEP and MINE
// are all needed, and only one of FILE and MINE may be "-".
CheckCommand parseCheckCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace kvadrix5
