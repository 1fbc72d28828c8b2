/*
 * Turns the arguments of kvadrix5-check into a CheckCommand that either is ready to run or carries
 * the reply to print. One pass from left to right sets the options and collects up to three
 * operands; these are checked after the loop, once their number is known. The first refusal, or a
 * request for the help or version, returns at once, so later arguments are not looked at.
 */
#include "export/check_command_line.h"

#include <charconv>
#include <optional>

#include "export/value_text.h"

namespace kvadrix5 {

namespace {

constexpr std::string_view kProgram = "kvadrix5-check";

// The decimals range is plain text here while the parser uses kMaxDecimals, so a change of that
// limit must be made in both places.
constexpr std::string_view kHelp =
    "Usage: kvadrix5-check [--decimals N] [--any-row-order] [--language L] FILE STEP MINE\n"
    "       kvadrix5-check --help | --version\n"
    "\n"
    "Compares MINE, your own tableau after step STEP (0: the entered one), with\n"
    "the tableau of the run in FILE (a transcript or a run record of\n"
    "kvadrix5), and names every cell that differs, by its labels and\n"
    "position:\n"
    "  e2/A3 (2, 3): yours 1.5, the run's 1.3333\n"
    "MINE is written as a data file: the row count and the column count, each\n"
    "on a line of its own, then the rows; a row may begin with its label\n"
    "(\"A1 0.5 1 -2\"), and in a rational run a value may be a fraction (3/4).\n"
    "Either FILE or MINE may be - for standard input.\n"
    "\n"
    "Decimal cells agree within half a unit of the last decimal shown;\n"
    "rational cells agree when they are equal as fractions (2/4 = 1/2).\n"
    "\n"
    "Options:\n"
    "  --decimals N     the decimals shown, 0 to 17 (default 4, the\n"
    "                   transcript's, which holds no more)\n"
    "  --any-row-order  your rows may come in another order: each is matched\n"
    "                   by its label\n"
    "  --language L     hu or en: the report's language (default: the\n"
    "                   locale's, LC_ALL, LC_MESSAGES or LANG, else en)\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when all cells agree, 1 when some differ, 2 for a wrong\n"
    "command line or input that cannot be used.\n"
    "\n"
    "The manual: man kvadrix5-check\n";

// The reply goes to standard error with exit status 2, which the help promises for a wrong command
// line.
CommandReply refusal(std::string_view what) { return {usageRefusal(kProgram, what), true, 2}; }

// The whole text must be one decimal number: 12x stops before the x and is refused, as are an
// empty text, a leading plus and a number too large for int. A number outside low to high has
// already been written to value when false is returned, so callers must not use value after a
// refusal.
bool numberIn(std::string_view text, int low, int high, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= low &&
         value <= high;
}

}  // namespace

CheckCommand parseCheckCommandLine(const std::vector<std::string_view>& arguments) {
  CheckCommand command;
  // Set before the arguments are read, so that --language overrides the environment.
  command.options.language = languageOfEnvironment();
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view argument = arguments[k];
    // A lone - is an operand, standing for standard input. After -- even a text such as -5 is an
    // operand, which the STEP check then refuses as a number.
    if (optionsEnded || !argument.starts_with('-') || argument == "-") {
      if (operands.size() == 3) {
        command.reply = {argumentRefusal(kProgram, argument), true, 2};
        return command;
      }
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      command.reply = {std::string(kHelp), false, 0};
      return command;
    } else if (argument == "--version") {
      // KVADRIX5_VERSION must be a string literal, as it is joined with its neighbours at compile
      // time.
      command.reply = {std::string(kProgram) + " " KVADRIX5_VERSION "\n", false, 0};
      return command;
    } else if (argument == "--any-row-order") {
      command.options.anyRowOrder = true;
    } else if (argument == "--language" || argument.starts_with("--language=")) {
      std::string_view value;
      // A longer argument can only be the joined form, whose value starts after the equals sign;
      // --language= gives an empty value rather than taking the next argument.
      if (argument.size() > std::string_view("--language").size()) {
        value = argument.substr(std::string_view("--language=").size());
      } else if (k + 1 < arguments.size()) {
        // Moves k on, so that the loop does not read the value again as an argument. The value is
        // taken even when it starts with a dash.
        value = arguments[++k];
      } else {
        command.reply = refusal("option '--language' needs a value");
        return command;
      }
      const std::optional<Language> language = languageNamed(value);
      if (!language) {
        command.reply = refusal("--language takes hu or en, not '" + std::string(value) + "'");
        return command;
      }
      command.options.language = *language;
    } else if (argument == "--decimals" || argument.starts_with("--decimals=")) {
      std::string_view value;
      if (argument.size() > std::string_view("--decimals").size()) {
        value = argument.substr(std::string_view("--decimals=").size());
      } else if (k + 1 < arguments.size()) {
        value = arguments[++k];
      } else {
        command.reply = refusal("option '--decimals' needs a value");
        return command;
      }
      // Written straight into the options, so when --decimals is repeated the last one holds.
      if (!numberIn(value, 0, kMaxDecimals, command.options.decimals)) {
        command.reply = refusal("--decimals takes a number from 0 to " + std::to_string(kMaxDecimals) + ", not '" +
                                std::string(value) + "'");
        return command;
      }
    } else {
      command.reply = {argumentRefusal(kProgram, argument), true, 2};
      return command;
    }
  }
  if (operands.size() < 3) {
    command.reply = refusal("FILE, STEP and MINE are needed");
    return command;
  }
  // The upper limit is 1073741824, which leaves room above it in an int. Whether the run has such
  // a step is not known here.
  if (!numberIn(operands[1], 0, 1 << 30, command.step)) {
    command.reply = refusal("STEP is a step number, 0 for the entered tableau, not '" + std::string(operands[1]) + "'");
    return command;
  }
  // One stream cannot supply both the run and the user's tableau.
  if (operands[0] == "-" && operands[2] == "-") {
    command.reply = refusal("FILE and MINE cannot both be standard input");
    return command;
  }
  command.runFile = std::string(operands[0]);
  command.mineFile = std::string(operands[2]);
  // Set only when every check has passed; each earlier return leaves the reply to answer.
  command.run = true;
  return command;
}

}  // namespace kvadrix5
