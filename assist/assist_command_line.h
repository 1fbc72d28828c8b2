// kvadrix5-assist's command line:
//   kvadrix5-assist [--rule R] [--system] [--lp [--objective P] [--rhs P]
//                   [--maximize | --minimize]] [--json] RUN [STEP]
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assist/assist.h"
#include "command/options.h"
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

// The view's options (--rule, --system, --lp, --objective, --rhs,
// --maximize, --minimize), which kvadrix5-export's --read-off takes too:
// each taken as it is met, then the whole checked (a rule of its view, the
// LP's options with --lp, one view). Each answers the refusal's WHAT, or
// nothing.
struct AssistView {
  AssistOptions options;
  std::optional<std::string> rule;
  bool lpOption = false;  // an option that only --lp takes was given
};
extern const std::span<const OptionSpec> kAssistViewOptions;
std::optional<std::string> takeViewOption(AssistView& view, std::string_view option, std::string_view value);
std::optional<std::string> finishView(AssistView& view);

}  // namespace kvadrix5
