#include "assist/assist_command_line.h"

#include <charconv>

namespace kvadrix5 {

namespace {

constexpr std::string_view kProgram = "kvadrix5-assist";

constexpr std::string_view kHelp =
    "Usage: kvadrix5-assist [options] RUN [STEP]\n"
    "       kvadrix5-assist --help | --version\n"
    "\n"
    "Reads the run in RUN (a run record or a transcript of kvadrix5; - for\n"
    "standard input) and tells, for the tableau after step STEP (0: the\n"
    "entered one; default: the last), what may come next and what it says.\n"
    "It only advises: the run stays as it is.\n"
    "\n"
    "The basis exchange (the default): the rows still labelled e, their\n"
    "admissible pivots (non-zero cells: exactly in a rational run, beyond\n"
    "1e-10 in a decimal one) and the rule's pick; once no row labelled e has\n"
    "one, the rank, and where the layout allows them the inverse (an entered\n"
    "[A | I]), the determinant of the square part and, with --system, the\n"
    "solution of A x = b.\n"
    "\n"
    "Linear programming (--lp): the objective row holds z - c·x = 0 (its\n"
    "right-hand side is the objective value); the entering column, the\n"
    "ratio test, the leaving row, the flags degenerate, tie and cycling,\n"
    "the status (continue, optimal, unbounded or infeasible, where the dual\n"
    "ratio test's pivot is offered), the basic solution and the objective.\n"
    "\n"
    "Options:\n"
    "  --rule R         the basis exchange: first (default: the first\n"
    "                   admissible row and column) or largest (the largest\n"
    "                   magnitude in the first admissible column); with --lp:\n"
    "                   dantzig (default: the most improving reduced cost),\n"
    "                   bland (lowest index) or first (the first improving)\n"
    "  --system         the last column is b: solve A x = b\n"
    "  --lp             read the tableau as a simplex tableau\n"
    "  --objective P    the objective row: first, last (default) or a number\n"
    "  --rhs P          the right-hand-side column: first, last (default) or a\n"
    "                   number\n"
    "  --maximize       maximize the objective (default)\n"
    "  --minimize       minimize it\n"
    "  --json           one JSON object in place of the text\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when the report is written, 2 for a wrong command line or\n"
    "input or options that the run cannot take.\n"
    "\n"
    "The manual: man kvadrix5-assist\n";

CommandReply refusal(std::string_view program, std::string_view what) {
  return {usageRefusal(program, what), true, 2};
}

bool numberIn(std::string_view text, int low, int high, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= low &&
         value <= high;
}

bool placementOf(std::string_view text, Placement& placement) {
  if (text == "first") {
    placement = {Placement::First, 0};
  } else if (text == "last") {
    placement = {Placement::Last, 0};
  } else {
    int number = 0;
    if (!numberIn(text, 1, 1 << 30, number)) return false;
    placement = {Placement::Numbered, number};
  }
  return true;
}

}  // namespace

bool isAssistOption(std::string_view option, bool& takesValue) {
  takesValue = option == "--rule" || option == "--objective" || option == "--rhs";
  return takesValue || option == "--system" || option == "--lp" || option == "--maximize" ||
         option == "--minimize";
}

std::optional<CommandReply> parseAssistOptions(const std::vector<std::string_view>& arguments,
                                               std::string_view program, AssistOptions& options) {
  std::optional<std::string_view> rule;
  bool lpOption = false;  // an option that only --lp takes
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::size_t equals = arguments[k].find('=');
    const std::string_view option = arguments[k].substr(0, equals);
    bool takesValue = false;
    if (!isAssistOption(option, takesValue)) return CommandReply{argumentRefusal(program, arguments[k]), true, 2};
    std::string_view value;
    if (takesValue) {
      if (equals != std::string_view::npos) {
        value = arguments[k].substr(equals + 1);
      } else if (k + 1 < arguments.size()) {
        value = arguments[++k];
      } else {
        return refusal(program, "option '" + std::string(option) + "' needs a value");
      }
    } else if (equals != std::string_view::npos) {
      return CommandReply{argumentRefusal(program, arguments[k]), true, 2};
    }
    if (option == "--system") {
      options.system = true;
    } else if (option == "--lp") {
      options.lp = true;
    } else if (option == "--maximize" || option == "--minimize") {
      options.sense = option == "--maximize" ? Sense::Maximize : Sense::Minimize;
      lpOption = true;
    } else if (option == "--rule") {
      rule = value;
    } else if (option == "--objective") {
      if (!placementOf(value, options.objective)) {
        return refusal(program, "--objective takes first, last or a row number, not '" + std::string(value) + "'");
      }
      lpOption = true;
    } else {  // --rhs
      if (!placementOf(value, options.rhs)) {
        return refusal(program, "--rhs takes first, last or a column number, not '" + std::string(value) + "'");
      }
      lpOption = true;
    }
  }
  if (options.lp && options.system) return refusal(program, "--system and --lp are two views: name one");
  if (lpOption && !options.lp) return refusal(program, "--objective, --rhs, --maximize and --minimize need --lp");
  options.rule = options.lp ? AssistRule::Dantzig : AssistRule::First;
  if (!rule) return std::nullopt;
  if (*rule == "first") {
    options.rule = AssistRule::First;
  } else if (*rule == "largest" && !options.lp) {
    options.rule = AssistRule::Largest;
  } else if ((*rule == "dantzig" || *rule == "bland") && options.lp) {
    options.rule = *rule == "dantzig" ? AssistRule::Dantzig : AssistRule::Bland;
  } else {
    return refusal(program, options.lp ? "with --lp, --rule takes dantzig, bland or first, not '" +
                                             std::string(*rule) + "'"
                                       : "--rule takes first or largest (dantzig and bland with --lp), not '" +
                                             std::string(*rule) + "'");
  }
  return std::nullopt;
}

AssistCommand parseAssistCommandLine(const std::vector<std::string_view>& arguments) {
  AssistCommand command;
  std::vector<std::string_view> operands;
  std::vector<std::string_view> viewOptions;
  bool optionsEnded = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view argument = arguments[k];
    if (optionsEnded || !argument.starts_with('-') || argument == "-") {
      if (operands.size() == 2) {
        command.reply = {argumentRefusal(kProgram, argument), true, 2};
        return command;
      }
      operands.push_back(argument);
      continue;
    }
    bool takesValue = false;
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      command.reply = {std::string(kHelp), false, 0};
      return command;
    } else if (argument == "--version") {
      command.reply = {std::string(kProgram) + " " KVADRIX5_VERSION "\n", false, 0};
      return command;
    } else if (argument == "--json") {
      command.json = true;
    } else if (isAssistOption(argument.substr(0, argument.find('=')), takesValue)) {
      viewOptions.push_back(argument);
      // A value of its own argument goes with it ("--rule first").
      if (takesValue && argument.find('=') == std::string_view::npos && k + 1 < arguments.size()) {
        viewOptions.push_back(arguments[++k]);
      }
    } else {
      command.reply = {argumentRefusal(kProgram, argument), true, 2};
      return command;
    }
  }
  if (const std::optional<CommandReply> refused = parseAssistOptions(viewOptions, kProgram, command.options)) {
    command.reply = *refused;
    return command;
  }
  if (operands.empty()) {
    command.reply = refusal(kProgram, "RUN is needed");
    return command;
  }
  if (operands.size() == 2) {
    int step = 0;
    if (!numberIn(operands[1], 0, 1 << 30, step)) {
      command.reply = refusal(kProgram, "STEP is a step number, 0 for the entered tableau, not '" +
                                            std::string(operands[1]) + "'");
      return command;
    }
    command.step = step;
  }
  command.runFile = std::string(operands[0]);
  command.run = true;
  return command;
}

}  // namespace kvadrix5
