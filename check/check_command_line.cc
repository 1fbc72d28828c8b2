/*
 * Turns the arguments of kvadrix5-check into a CheckCommand, which either holds a complete request
 * or a reply to give instead. The shared option reader handles the options through a callback,
 * then the three operands are checked here in turn. Each failure returns at once with run still
 * false, so a caller must look at run before using the other fields.
 */
#include "check/check_command_line.h"

#include <optional>

#include "command/options.h"
#include "run/value_text.h"

namespace kvadrix5 {

namespace {

constexpr std::string_view kProgram = "kvadrix5-check";

// The range, the default of --decimals and the exit statuses are written out by hand here. A
// change to kMaxDecimals, to CheckOptions or to a status has to be repeated in this text.
constexpr std::string_view kHelp =
    "Usage: kvadrix5-check [--decimals N] [--any-row-order] FILE STEP MINE\n"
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
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when all cells agree, 1 when some differ, 2 for a wrong\n"
    "command line or input that cannot be used.\n"
    "\n"
    "The manual: man kvadrix5-check\n";

// Status 2 keeps a wrong command line apart from 1, which means that cells differ.
CommandReply refusal(std::string_view what) { return {usageRefusal(kProgram, what), true, 2}; }

constexpr OptionSpec kOptions[] = {{"--decimals", true}, {"--any-row-order"}};

}  // namespace

CheckCommand parseCheckCommandLine(const std::vector<std::string_view>& arguments) {
  CheckCommand command;
  const OptionTable table{kProgram, kOptions, 3, true};
  const ArgumentsRead read =
      readArguments(table, arguments, [&](std::string_view option, std::string_view value) -> std::optional<std::string> {
        if (option == "--any-row-order") {
          command.options.anyRowOrder = true;
          return std::nullopt;
        }
        // Whatever is not --any-row-order is read as --decimals, so a new entry in kOptions needs
        // its own branch above this line.
        return takeNumber(option, value, 0, kMaxDecimals, command.options.decimals);
      });
  // Comes before the operand checks, or --help on its own would be refused for lacking FILE, STEP
  // and MINE.
  if (std::optional<CommandReply> reply = replyUnlessRun(read, kProgram, kHelp)) {
    command.reply = *std::move(reply);
    return command;
  }
  const std::vector<std::string_view>& operands = read.operands;
  if (operands.size() < 3) {
    command.reply = refusal("FILE, STEP and MINE are needed");
    return command;
  }
  // Only the form and range of the number can be judged here, as the run has not been read;
  // checkStep refuses a step beyond the run's last.
  if (!readNumber(operands[1], 0, 1 << 30, command.step)) {
    command.reply = refusal("STEP is a step number, 0 for the entered tableau, not '" + std::string(operands[1]) + "'");
    return command;
  }
  // Standard input can be read through only once, so it cannot supply both tableaux.
  if (operands[0] == "-" && operands[2] == "-") {
    command.reply = refusal("FILE and MINE cannot both be standard input");
    return command;
  }
  // The operands are views of the caller's arguments; the copies let the command outlive them.
  command.runFile = std::string(operands[0]);
  command.mineFile = std::string(operands[2]);
  // Set last, once every check has passed.
  command.run = true;
  return command;
}

}  // namespace kvadrix5
