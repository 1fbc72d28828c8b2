// kvadrix5-grade's command line:
//   kvadrix5-grade [options] RUN STEPS SUBMISSIONS...
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command/reply.h"
#include "grade/grading.h"

namespace kvadrix5 {

struct GradeCommand {
  bool run = false;    // false: `reply` answers the command line
  CommandReply reply;  // the help, the version or the refusal (status 2)
  GradeOptions options;
  std::string runFile;  // a record or a transcript; "-": standard input
  std::string steps;    // a step list, read against the run
  std::vector<std::string> submissions;
};

GradeCommand parseGradeCommandLine(const std::vector<std::string_view>& arguments);

// Points as the options take them: a number with at most two decimals,
// in hundredths; false for anything else or beyond 10^6 points.
bool pointsOf(std::string_view text, std::int64_t& hundredths);

}  // namespace kvadrix5
