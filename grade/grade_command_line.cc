#include "grade/grade_command_line.h"

#include <algorithm>
#include <charconv>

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

CommandReply refusal(std::string_view what) { return {usageRefusal(kProgram, what), true, 2}; }

constexpr std::string_view kValued[] = {"--decimals", "--points-per-cell", "--points-per-step", "--separator"};

}  // namespace

bool pointsOf(std::string_view text, std::int64_t& hundredths) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > 7 || whole.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (point != std::string_view::npos && (part.empty() || part.size() > 2 || part.find_first_not_of("0123456789") != std::string_view::npos)) {
    return false;
  }
  std::int64_t value = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), value);
  std::int64_t cents = 0;
  if (!part.empty()) {
    std::from_chars(part.data(), part.data() + part.size(), cents);
    if (part.size() == 1) cents *= 10;
  }
  hundredths = value * 100 + cents;
  return value <= 1000000;
}

GradeCommand parseGradeCommandLine(const std::vector<std::string_view>& arguments) {
  GradeCommand command;
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view argument = arguments[k];
    if (optionsEnded || !argument.starts_with('-') || argument == "-") {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      command.reply = {std::string(kHelp), false, 0};
      return command;
    } else if (argument == "--version") {
      command.reply = {std::string(kProgram) + " " KVADRIX5_VERSION "\n", false, 0};
      return command;
    } else if (argument == "--any-row-order") {
      command.options.check.anyRowOrder = true;
    } else if (argument == "--row-scaling") {
      command.options.rowScaling = true;
    } else if (argument == "--follow-through") {
      command.options.followThrough = true;
    } else {
      const std::string_view name = argument.substr(0, argument.find('='));
      if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
        command.reply = {argumentRefusal(kProgram, argument), true, 2};
        return command;
      }
      std::string_view value;
      if (name.size() < argument.size()) {
        value = argument.substr(name.size() + 1);
      } else if (k + 1 < arguments.size()) {
        value = arguments[++k];
      } else {
        command.reply = refusal("option '" + std::string(name) + "' needs a value");
        return command;
      }
      const std::string quoted = "'" + std::string(value) + "'";
      if (name == "--decimals") {
        int decimals = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), decimals);
        if (value.empty() || error != std::errc() || end != value.data() + value.size() || decimals < 0 ||
            decimals > kMaxDecimals) {
          command.reply = refusal("--decimals takes a number from 0 to " + std::to_string(kMaxDecimals) + ", not " + quoted);
          return command;
        }
        command.options.check.decimals = decimals;
      } else if (name == "--separator") {
        if (value != "," && value != ";") {
          command.reply = refusal("--separator takes ',' or ';', not " + quoted);
          return command;
        }
        command.options.separator = value[0];
      } else {
        std::int64_t& points = name == "--points-per-cell" ? command.options.pointsPerCell : command.options.pointsPerStep;
        if (!pointsOf(value, points)) {
          command.reply = refusal(std::string(name) + " takes points such as 1 or 0.5 (two decimals at most), not " + quoted);
          return command;
        }
      }
    }
  }
  if (operands.size() < 3) {
    command.reply = refusal("RUN, STEPS and at least one SUBMISSION are needed");
    return command;
  }
  command.runFile = std::string(operands[0]);
  command.steps = std::string(operands[1]);
  for (std::size_t k = 2; k < operands.size(); ++k) {
    if (operands[k] == "-") {
      command.reply = refusal("a SUBMISSION is a file or a folder, not standard input");
      return command;
    }
    command.submissions.emplace_back(operands[k]);
  }
  command.run = true;
  return command;
}

}  // namespace kvadrix5
