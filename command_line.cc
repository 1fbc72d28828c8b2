/*
 * Settles what happens before the dialog starts. The shared reader hands each option to a callback
 * that fills the CommandLine, and the way the reading ended becomes its action. An action other
 * than the dialog is then turned into a text, a stream and a status, and written. Whether the
 * record file may be used is a separate question that parsing does not ask, so it has to be put
 * before anything is written to that file.
 */
#include "command_line.h"

#include "command/options.h"
#include "os/os.h"
#include "record/record_line.h"

#ifndef KVADRIX5_VERSION
#error "KVADRIX5_VERSION is set by the build from the project's version"
#endif

namespace kvadrix5 {

namespace {

// What holds on every system; os::helpForThisSystem() follows it.
constexpr std::string_view kHelp =
    "Usage: kvadrix5 [--interactive] [--record FILE]\n"
    "       kvadrix5 --help | --version\n"
    "\n"
    "Kvadrix5 checks hand calculations of linear algebra: Gauss-Jordan pivot\n"
    "steps (basis exchanges) on a tableau of up to 30 x 30 numbers, in decimal\n"
    "or exact rational arithmetic, with an optional transcript file. It asks\n"
    "its questions in Hungarian, one answer per line on standard input, and\n"
    "writes code page 852 text with CR LF line ends to standard output. An\n"
    "answer file on standard input runs a whole session without a person:\n"
    "  kvadrix5 < answers.txt > screen.txt\n"
    "\n"
    "Options:\n"
    "  --interactive  a person answers at the keyboard: a number, a file name\n"
    "                 or a data file that cannot be taken is asked for again\n"
    "                 instead of ending the run, a file is not emptied\n"
    "                 without asking, and the end of the input ends the run\n"
    "                 (the default when standard input is a terminal)\n"
    "  --record FILE  also write every tableau of the run to FILE as it is\n"
    "                 shown, one JSON object a line (JSON Lines, UTF-8): the\n"
    "                 run as data for other programs; the dialog is unchanged\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n";

// Used by the table for a missing value and by the callback for an empty one or "-", so that both
// are refused in the same words.
constexpr std::string_view kRecordFileNeeded = "a file name";

constexpr OptionSpec kOptions[] = {{"--interactive"}, {"--record", true, kRecordFileNeeded}};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine commandLine;
  // kvadrix5 takes no operands; "--" ends its options as it ends every
  // program's, so an argument after it is refused as an operand.
  const OptionTable table{"kvadrix5", kOptions, 0};
  // The callback writes straight into commandLine, so interactive or recordFile may be set even
  // when a later argument leads to help or a refusal; action is what decides.
  const ArgumentsRead read = readArguments(table, arguments, [&](std::string_view option, std::string_view value)
                                                                 -> std::optional<std::string> {
    if (option == "--interactive") {
      commandLine.interactive = true;
      return std::nullopt;
    }
    // Only --record gets this far, because the table has two options and the other has returned. A
    // new option in the table needs its own branch above, or it would be taken for a record file.
    if (value.empty() || value == "-") return "option '--record' needs " + std::string(kRecordFileNeeded);
    commandLine.recordFile = std::string(value);
    return std::nullopt;
  });
  switch (read.end) {
    case ArgumentsEnd::Run:
      break;
    case ArgumentsEnd::Help:
      commandLine.action = CommandAction::ShowHelp;
      break;
    case ArgumentsEnd::Version:
      commandLine.action = CommandAction::ShowVersion;
      break;
    case ArgumentsEnd::Refused:
      commandLine.action = CommandAction::Refuse;
      // Copied, because read.refused is only a view of the caller's argument.
      commandLine.refused = std::string(read.refused);
      commandLine.refusal = read.refusal;
      break;
  }
  return commandLine;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return parseCommandLine(arguments);
}

CommandReply replyTo(const CommandLine& commandLine) {
  switch (commandLine.action) {
    case CommandAction::ShowHelp:
      return {std::string(kHelp) + std::string(os::helpForThisSystem()), false, 0};
    case CommandAction::ShowVersion:
      return {"kvadrix5 " KVADRIX5_VERSION "\n", false, 0};
    case CommandAction::RunDialog:
      // An empty text with status 0: writing this reply shows nothing.
      return {};
    case CommandAction::Refuse:
      break;
  }
  return {commandLine.refusal, true, 2};
}

std::string recordFileRefusal(const std::string& name) {
  // Needed besides the test of the contents: a screen file that is still empty would pass that
  // one.
  if (os::namesOpenFile(name, true, os::kStandardOutput) || os::namesOpenFile(name, true, os::kStandardError)) {
    return "kvadrix5: " + name + " is where the dialog is written; the run record needs a file of its own\n";
  }
  std::string start;
  // Reads no more than the length of the record start. The constant is asked whether it begins
  // with what was read, not the reverse, so a file cut off within those first bytes still passes.
  // If no start can be read, there is no refusal here.
  if (os::startOfFileAsGiven(name, kRecordLineStart.size(), start) && !start.empty() &&
      !kRecordLineStart.starts_with(start)) {
    return "kvadrix5: " + name + " holds something other than a run record; it is left as it is\n";
  }
  return {};
}

int answerCommandLine(const CommandLine& commandLine) { return writeReply(replyTo(commandLine), "kvadrix5"); }

}  // namespace kvadrix5
