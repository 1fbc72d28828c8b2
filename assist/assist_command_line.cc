/*
 * Turns the command's arguments into an AssistCommand that holds either a reply to give at once or
 * a run file with the options to analyse it by. Reading has two stages: takeViewOption() stores
 * each option as it comes, and finishView() then checks the combination and settles the rule. This
 * lets the options stand in any order, since whether a rule is valid depends on --lp, which may
 * follow it. Limits that depend on the tableau are left to assist().
 */
#include "assist/assist_command_line.h"

#include "command/options.h"

namespace kvadrix5 {

namespace {

constexpr std::string_view kProgram = "kvadrix5-assist";

// The defaults, the rule names and the tolerance 1e-10 are written out by hand, so a change to
// finishView(), AssistOptions or kZeroTolerance has to be repeated here.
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

// The 2 is the exit status that the help promises for a wrong command line.
CommandReply refusal(std::string_view what) { return {usageRefusal(kProgram, what), true, 2}; }

bool placementOf(std::string_view text, Placement& placement) {
  if (text == "first") {
    placement = {Placement::First, 0};
  } else if (text == "last") {
    placement = {Placement::Last, 0};
  } else {
    int number = 0;
    // The upper bound only keeps the number within an int; whether the tableau has that row or
    // column is checked in the analysis. On refusal the placement keeps its earlier value.
    if (!readNumber(text, 1, 1 << 30, number)) return false;
    placement = {Placement::Numbered, number};
  }
  return true;
}

constexpr OptionSpec kViewOptions[] = {
    {"--rule", true},  {"--objective", true}, {"--rhs", true}, {"--system"},
    {"--lp"},          {"--maximize"},        {"--minimize"},
};
// Repeats the view options and adds --json. A new view option belongs in both tables and needs a
// branch in takeViewOption().
constexpr OptionSpec kOptions[] = {
    {"--rule", true},  {"--objective", true}, {"--rhs", true}, {"--system"},
    {"--lp"},          {"--maximize"},        {"--minimize"},  {"--json"},
};

}  // namespace

// Leaves out --json, which concerns the form of the output and not the view.
const std::span<const OptionSpec> kAssistViewOptions = kViewOptions;

// Stores one option and returns the text of a refusal, or nothing when it was taken. A repeated
// option overrides the earlier one, so --maximize --minimize minimizes.
std::optional<std::string> takeViewOption(AssistView& view, std::string_view option, std::string_view value) {
  AssistOptions& options = view.options;
  if (option == "--system") {
    options.system = true;
  } else if (option == "--lp") {
    options.lp = true;
  } else if (option == "--maximize" || option == "--minimize") {
    options.sense = option == "--maximize" ? Sense::Maximize : Sense::Minimize;
    // Noted separately because the value cannot show it: --maximize alone leaves the options at
    // their defaults, yet must be refused without --lp.
    view.lpOption = true;
  } else if (option == "--rule") {
    // Kept as text until finishView(), when it is known whether --lp was given.
    view.rule = std::string(value);
  } else if (option == "--objective") {
    if (!placementOf(value, options.objective)) {
      return "--objective takes first, last or a row number, not '" + std::string(value) + "'";
    }
    view.lpOption = true;
  } else {  // --rhs
    if (!placementOf(value, options.rhs)) {
      return "--rhs takes first, last or a column number, not '" + std::string(value) + "'";
    }
    view.lpOption = true;
  }
  return std::nullopt;
}

// To be called once, after the last option. It returns a refusal text like takeViewOption().
std::optional<std::string> finishView(AssistView& view) {
  AssistOptions& options = view.options;
  if (options.lp && options.system) return "--system and --lp are two views: name one";
  if (view.lpOption && !options.lp) return "--objective, --rhs, --maximize and --minimize need --lp";
  // Overwrites options.rule whatever it held, so the default follows the view; a named rule then
  // replaces it below.
  options.rule = options.lp ? AssistRule::Dantzig : AssistRule::First;
  if (!view.rule) return std::nullopt;
  const std::string& rule = *view.rule;
  if (rule == "first") {
    options.rule = AssistRule::First;
  } else if (rule == "largest" && !options.lp) {
    // largest belongs to the basis exchange alone, so with --lp it falls through to the refusal
    // that lists the LP's rules.
    options.rule = AssistRule::Largest;
  } else if ((rule == "dantzig" || rule == "bland") && options.lp) {
    options.rule = rule == "dantzig" ? AssistRule::Dantzig : AssistRule::Bland;
  } else if (options.lp) {
    return "with --lp, --rule takes dantzig, bland or first, not '" + rule + "'";
  } else {
    return "--rule takes first or largest (dantzig and bland with --lp), not '" + rule + "'";
  }
  return std::nullopt;
}

AssistCommand parseAssistCommandLine(const std::vector<std::string_view>& arguments) {
  AssistCommand command;
  AssistView view;
  const OptionTable table{kProgram, kOptions, 2, true};
  const ArgumentsRead read = readArguments(table, arguments, [&](std::string_view option, std::string_view value) {
    // --json is handled here because takeViewOption() would take it for --rhs.
    if (option != "--json") return takeViewOption(view, option, value);
    command.json = true;
    return std::optional<std::string>();
  });
  // Comes before the checks on the view, so a reply already due from reading the arguments is not
  // replaced by a complaint about their combination.
  if (std::optional<CommandReply> reply = replyUnlessRun(read, kProgram, kHelp)) {
    command.reply = *std::move(reply);
    return command;
  }
  if (const std::optional<std::string> refused = finishView(view)) {
    command.reply = refusal(*refused);
    return command;
  }
  command.options = view.options;
  const std::vector<std::string_view>& operands = read.operands;
  if (operands.empty()) {
    command.reply = refusal("RUN is needed");
    return command;
  }
  if (operands.size() == 2) {
    int step = 0;
    // 0 is allowed as the entered tableau. A step beyond the run is found only once the run has
    // been read, in assist().
    if (!readNumber(operands[1], 0, 1 << 30, step)) {
      command.reply = refusal("STEP is a step number, 0 for the entered tableau, not '" + std::string(operands[1]) + "'");
      return command;
    }
    command.step = step;
  }
  command.runFile = std::string(operands[0]);
  // Set only after every check has passed; each earlier return carries a reply instead.
  command.run = true;
  return command;
}

}  // namespace kvadrix5
