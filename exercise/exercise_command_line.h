// kvadrix5-exercise's command line:
//   kvadrix5-exercise [options] DIR
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "command/reply.h"
#include "core/tableau.h"
#include "exercise/plan.h"

namespace kvadrix5 {

struct ExerciseCommand {
  bool run = false;    // false: `reply` answers the command line
  CommandReply reply;  // the help, the version or the refusal (status 2)
  ExerciseRequest request;
  ArithmeticMode arithmetic = ArithmeticMode::Rational;
  bool pivotsGiven = true;
  int count = 1;
  std::uint64_t seed = 1;
  std::optional<std::uint64_t> exerciseSeed;  // one exercise made again from its own seed
  std::string directory;
  std::set<std::string> given;  // the options given, each at most once
};

// Every option once at most; the steps follow from the plan and the counts
// where not given; a request that is wrong in itself (requestProblem) is
// refused here, before anything is written.
ExerciseCommand parseExerciseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace kvadrix5
