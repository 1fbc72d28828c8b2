/*
 * Turns the arguments of the grading command into a GradeCommand that holds either a reply to give
 * at once or a run file, steps and submissions to grade. The shared option reader walks the
 * arguments and hands options back through a callback to take, which stores a setting or returns
 * the text of a refusal. Operands are looked at only after the options have raised no reply.
 * Points are kept as whole hundredths, so they are read by a parser of their own. No file is
 * opened here, and the steps stay as text.
 */
#include "grade/grade_command_line.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "command/options.h"

#include "run/value_text.h"

namespace kvadrix5 {

namespace {

constexpr std::string_view kProgram = "kvadrix5-grade";

constexpr std::string_view kHelp =
    "Usage: kvadrix5-grade [options] RUN STEPS SUBMISSION...\n"
    "       kvadrix5-grade --help | --version\n"
    "\n"
    "Grades a class: each SUBMISSION's tableaux after the steps STEPS (such as\n"
    "1-3) against RUN (a run record or a transcript of kvadrix5), cell by cell\n"
    "as kvadrix5-check compares them, and writes a CSV gradebook on standard\n"
    "output and a summary on standard error.\n"
    "A submission is a folder holding step-K.txt for each step K, or one file\n"
    "of blocks, each a line 'step K' followed by the tableau; each tableau in\n"
    "kvadrix5-check's MINE form.\n"
    "\n"
    "Options:\n"
    "  --decimals N         the decimals a decimal cell must agree to (default 4)\n"
    "  --any-row-order      rows matched by their labels, in any order\n"
    "  --row-scaling        a row may be the run's times a non-zero constant\n"
    "                       (the constant is noted)\n"
    "  --follow-through     a cell wrong by the run but right when the step's\n"
    "                       pivot is applied to the student's own previous\n"
    "                       tableau counts apart, as follow-through\n"
    "  --points-per-cell P  points for a cell right (default 1)\n"
    "  --points-per-step P  points more for a step whose every cell is right\n"
    "                       (default 0)\n"
    "  --separator C        ',' (default) or ';' with decimal commas\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 when the gradebook is written (a submission that cannot be\n"
    "read gets its row with the reason and 0 points), 1 when standard output\n"
    "fails, 2 for a wrong command line or a RUN that cannot be used.\n"
    "\n"
    "The manual: man kvadrix5-grade\n";

// Exit status 2 is what the help promises for a wrong command line.
CommandReply refusal(std::string_view what) { return {usageRefusal(kProgram, what), true, 2}; }

// An entry marked true takes a value. Each name here needs its branch in take, whose last branch
// assumes one of the two points options.
constexpr OptionSpec kOptions[] = {{"--decimals", true},        {"--any-row-order"},
                                   {"--row-scaling"},            {"--follow-through"},
                                   {"--points-per-cell", true}, {"--points-per-step", true},
                                   {"--separator", true}};

// Takes one option; the refusal's WHAT, or nothing.
std::optional<std::string> take(GradeCommand& command, std::string_view option, std::string_view value) {
  const std::string quoted = "'" + std::string(value) + "'";
  if (option == "--any-row-order") {
    command.options.check.anyRowOrder = true;
  } else if (option == "--row-scaling") {
    command.options.rowScaling = true;
  } else if (option == "--follow-through") {
    command.options.followThrough = true;
  } else if (option == "--decimals") {
    return takeNumber(option, value, 0, kMaxDecimals, command.options.check.decimals);
  } else if (option == "--separator") {
    // Comparing with whole one-character strings also refuses an empty value, so value[0] below
    // exists.
    if (value != "," && value != ";") return "--separator takes ',' or ';', not " + quoted;
    command.options.separator = value[0];
  } else {
    // Anything but --points-per-cell lands on pointsPerStep, so a new option needs its own branch
    // above this one.
    std::int64_t& points = option == "--points-per-cell" ? command.options.pointsPerCell : command.options.pointsPerStep;
    if (!pointsOf(value, points)) {
      return std::string(option) + " takes points such as 1 or 0.5 (two decimals at most), not " + quoted;
    }
  }
  return std::nullopt;
}

}  // namespace

// Reads points as hundredths without floating point: "1" gives 100, "0.5" gives 50, "0.25" gives
// 25. Signs, spaces and exponents are refused. The result counts only when true is returned, since
// a whole part above the limit is refused after hundredths is written.
bool pointsOf(std::string_view text, std::int64_t& hundredths) {
  const std::size_t point = text.find('.');
  // Without a point, find gives npos and substr takes the whole text.
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Seven digits at most keep the conversion and the multiplication by 100 far inside 64 bits. A
  // text such as ".5" fails here for its empty whole part.
  if (whole.empty() || whole.size() > 7 || whole.find_first_not_of("0123456789") != std::string_view::npos) return false;
  // A point must be followed by one or two digits, so "1." and "0.125" are refused; a second point
  // fails as a non-digit.
  if (point != std::string_view::npos && (part.empty() || part.size() > 2 || part.find_first_not_of("0123456789") != std::string_view::npos)) {
    return false;
  }
  std::int64_t value = 0;
  // The result of from_chars needs no check, as the text is already known to be a few digits.
  std::from_chars(whole.data(), whole.data() + whole.size(), value);
  std::int64_t cents = 0;
  if (!part.empty()) {
    std::from_chars(part.data(), part.data() + part.size(), cents);
    // One decimal means tenths: the 5 of "0.5" becomes 50 hundredths, while "05" stays 5.
    if (part.size() == 1) cents *= 10;
  }
  hundredths = value * 100 + cents;
  // The limit is on the whole part alone, so "1000000.99" still passes.
  return value <= 1000000;
}

GradeCommand parseGradeCommandLine(const std::vector<std::string_view>& arguments) {
  GradeCommand command;
  const OptionTable table{kProgram, kOptions, SIZE_MAX, true};
  const ArgumentsRead read = readArguments(table, arguments, [&](std::string_view option, std::string_view value) {
    return take(command, option, value);
  });
  // A reply here ends the parsing before the operands are counted, so it wins over a complaint
  // about missing ones.
  if (std::optional<CommandReply> reply = replyUnlessRun(read, kProgram, kHelp)) {
    command.reply = *std::move(reply);
    return command;
  }
  const std::vector<std::string_view>& operands = read.operands;
  if (operands.size() < 3) {
    command.reply = refusal("RUN, STEPS and at least one SUBMISSION are needed");
    return command;
  }
  command.runFile = std::string(operands[0]);
  command.steps = std::string(operands[1]);
  // Submissions keep their command-line order, repeats included. Only they are tested for "-"; the
  // run operand is passed on as given.
  for (std::size_t k = 2; k < operands.size(); ++k) {
    if (operands[k] == "-") {
      command.reply = refusal("a SUBMISSION is a file or a folder, not standard input");
      return command;
    }
    command.submissions.emplace_back(operands[k]);
  }
  // Set last, so a command that returned early with a reply never has it set here, even if some
  // submissions were already stored.
  command.run = true;
  return command;
}

}  // namespace kvadrix5
