// kvadrix5-assist's command line:
//   kvadrix5-assist [--rule R] [--system] [--lp [--objective P] [--rhs P]
//                   [--maximize | --minimize]] [--json] RUN [STEP]
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assist/assist.h"
#include "command/reply.h"

namespace kvadrix5 {

struct AssistCommand {
  bool run = false;     // false: `reply` answers the command line
  CommandReply reply;   // the help, the version or the refusal (status 2)
  AssistOptions options;
  bool json = false;
  std::string runFile;  // a transcript or a run record; "-": standard input
  std::optional<int> step;  // none: the run's last
};

// Reads the arguments as the other companions read theirs. A rule belongs
// to its view (first and largest to the basis exchange, dantzig, bland and
// first to --lp); the LP's options need --lp, and --system and --lp are
// two views that exclude each other.
AssistCommand parseAssistCommandLine(const std::vector<std::string_view>& arguments);

// Whether the option (its name, without "=value") is one of the view's:
// --rule, --system, --lp, --objective, --rhs, --maximize, --minimize; and
// whether it takes a value.
bool isAssistOption(std::string_view option, bool& takesValue);

// The view's options alone, as another program takes them too (kvadrix5-export
// --read-off): the refusal, under that program's name, or none.
std::optional<CommandReply> parseAssistOptions(const std::vector<std::string_view>& arguments,
                                               std::string_view program, AssistOptions& options);

}  // namespace kvadrix5
