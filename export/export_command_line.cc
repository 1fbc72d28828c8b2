/*
 * Reads the command line of kvadrix5-export into an ExportCommand that either is ready to run or
 * carries a reply. The shared argument reader calls back with each option, which goes to the
 * assistant's view or to the export options. Whether the options suit the chosen format is checked
 * only after all are read, so their order does not matter. The format table supplies the help, the
 * accepted names and the options each format takes, so these stay in step with one another.
 */
#include "export/export_command_line.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "assist/assist_command_line.h"
#include "command/options.h"

namespace kvadrix5 {

namespace {

constexpr std::string_view kProgram = "kvadrix5-export";

// Ends at the heading of the formats, because helpText writes their entries from the table between
// this part and kHelpOptions.
constexpr std::string_view kHelpStart =
    "Usage: kvadrix5-export [--format F] [--steps LIST] [--decimals N] [--standalone]\n"
    "                       [--crlf] [--separator C] [--language L]\n"
    "                       [--read-off [VIEW]] [FILE]\n"
    "       kvadrix5-export --help | --version\n"
    "\n"
    "Writes a run of kvadrix5 as UTF-8 text with LF line ends. FILE is a\n"
    "transcript or a run record (kvadrix5 --record); without FILE, or for -,\n"
    "standard input is read.\n"
    "\n"
    "Formats (--format F):\n";

constexpr std::string_view kHelpOptions =
    "\n"
    "Options:\n"
    "  --steps LIST    the tableaux to write: step numbers (0 is the entered\n"
    "                  tableau) and ranges, such as 0,2-4,7- (default: all)\n"
    "  --decimals N    decimals of a decimal run, 0 to 17 (default 4, the\n"
    "                  transcript's; other values for a run record only)\n"
    "  --standalone    latex: a whole document that pdflatex compiles\n"
    "  --separator C   csv: ',' (the default) or ';', and then decimal commas\n"
    "  --crlf          CR LF line ends (Windows) in place of LF\n"
    "  --language L    hu or en: the captions' language (default: the\n"
    "                  locale's, LC_ALL, LC_MESSAGES or LANG, else en)\n"
    "  --read-off      latex, markdown, html: under each tableau kvadrix5-assist's\n"
    "                  line, the next pivot or the read-off; VIEW is its options\n"
    "                  --rule, --system, --lp, --objective, --rhs, --maximize and\n"
    "                  --minimize (with --lp: the LP's step and status)\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when everything is written, 1 when the output fails, 2 for\n"
    "a wrong command line or a file that is not a readable run.\n"
    "\n";

// The help, its formats from the table: each name in a column of 10, its
// lines after it.
std::string helpText() {
  std::string help(kHelpStart);
  for (const ExportFormatEntry& entry : kExportFormats) {
    std::string_view lines = entry.help;
    std::string name = "  " + std::string(entry.name);
    // Two spaces of indent and the column of 10 make 12. resize also cuts, so a format name longer
    // than 10 characters would lose its end.
    name.resize(12, ' ');
    while (true) {
      const std::size_t end = lines.find('\n');
      help += name + std::string(lines.substr(0, end)) + "\n";
      // The last line of an entry has no line end after it; substr has already taken all that was
      // left. An entry whose text ended in a line end would add a blank line.
      if (end == std::string_view::npos) break;
      lines.remove_prefix(end + 1);
      // Later lines of the same entry get blanks in place of the name, to line up under the first.
      name = std::string(12, ' ');
    }
  }
  return help + std::string(kHelpOptions);
}

// Status 2 on standard error, as for every command line that is turned down here.
CommandReply refusal(std::string_view what) { return {usageRefusal(kProgram, what), true, 2}; }

// "latex, markdown or html": the names of the formats that take the
// options, or of every format.
std::string namesOfFormats(unsigned options) {
  std::vector<std::string_view> names;
  for (const ExportFormatEntry& entry : kExportFormats) {
    // All the bits asked for must be present. With options 0 the test holds for every entry, which
    // is how the unknown format message lists them all.
    if ((entry.options & options) == options) names.push_back(entry.name);
  }
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Three names give "latex, markdown or html": a comma before the second and "or" before the
    // last. A single name gets neither.
    if (k > 0) text += k + 1 == names.size() ? " or " : ", ";
    text += names[k];
  }
  return text;
}

// The name must match exactly, capitals included; null means that no format has it. The pointer is
// into the table, so the caller does not own it.
const ExportFormatEntry* formatNamed(std::string_view name) {
  for (const ExportFormatEntry& entry : kExportFormats) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// The options marked true take a value. --read-off takes none: its VIEW is made up of separate
// options of the assistant. A new option needs an entry here and a branch in takeOption.
constexpr OptionSpec kOwnOptions[] = {
    {"--format", true},  {"--steps", true}, {"--decimals", true}, {"--separator", true},
    {"--language", true}, {"--standalone"}, {"--crlf"}, {"--read-off"},
};

// The program's own options and the assistant's view, for --read-off.
const std::vector<OptionSpec>& options() {
  // Built on the first call and kept for the rest of the program, so the reference returned stays
  // valid.
  static const std::vector<OptionSpec> all = [] {
    std::vector<OptionSpec> together(std::begin(kOwnOptions), std::end(kOwnOptions));
    together.insert(together.end(), kAssistViewOptions.begin(), kAssistViewOptions.end());
    return together;
  }();
  return all;
}

// Decides both where an option's value goes while reading and which options need --read-off.
bool isViewOption(std::string_view option) {
  return std::any_of(kAssistViewOptions.begin(), kAssistViewOptions.end(),
                     [&](const OptionSpec& known) { return known.name == option; });
}

// Sets the option's value; what the refusal says when the value is not one
// it takes.
std::optional<std::string> takeOption(ExportOptions& options, std::string_view option, std::string_view value) {
  if (option == "--format") {
    const ExportFormatEntry* format = formatNamed(value);
    // The 0 asks for no particular option, so the message names every format.
    if (format == nullptr) return "unknown format '" + std::string(value) + "': " + namesOfFormats(0);
    options.format = format->format;
  } else if (option == "--steps") {
    options.steps = std::string(value);
  } else if (option == "--decimals") {
    // takeNumber's result is passed on as this function's own: a refusal text, or nothing when the
    // number was taken.
    return takeNumber(option, value, 0, kMaxDecimals, options.decimals);
  } else if (option == "--language") {
    const std::optional<Language> language = languageNamed(value);
    if (!language) return "--language takes hu or en, not '" + std::string(value) + "'";
    options.language = *language;
  } else if (option == "--separator") {
    if (value != "," && value != ";") return "--separator takes ',' or ';', not '" + std::string(value) + "'";
    // The check above leaves exactly one character, so the first is the whole value.
    options.separator = value[0];
  } else if (option == "--standalone") {
    options.standalone = true;
  } else if (option == "--read-off") {
    options.readOff = true;
  } else {  // --crlf
    options.crlf = true;
  }
  return std::nullopt;
}

// The options given that the chosen format has no use for.
std::optional<CommandReply> misplaced(const ExportCommand& command, const std::vector<std::string_view>& given) {
  // Called after all arguments are read, when the format is final: --separator before --format csv
  // is accepted.
  const unsigned takes = formatEntry(command.options.format).options;
  // Gives no refusal when the chosen format takes the option; otherwise the message names the
  // formats that do.
  const auto refusedUnless = [&](unsigned option, std::string_view name) -> std::optional<CommandReply> {
    if ((takes & option) != 0) return std::nullopt;
    return refusal(std::string(name) + " is for --format " + namesOfFormats(option));
  };
  // Goes through the options as given, so the first misplaced one is the one reported.
  for (const std::string_view option : given) {
    std::optional<CommandReply> refused;
    if (option == "--standalone") refused = refusedUnless(kTakesStandalone, option);
    if (option == "--separator") refused = refusedUnless(kTakesSeparator, option);
    if (option == "--read-off") refused = refusedUnless(kTakesReadOff, option);
    if (refused) return refused;
    // --read-off itself is tested through the format, so a view option passes only when it was
    // given as well, before or after.
    if (isViewOption(option) && !command.options.readOff) return refusal(std::string(option) + " is for --read-off");
    if ((option == "--steps" || option == "--decimals") && (takes & kTakesSteps) == 0) {
      return refusal(std::string(option) + " is for the tableau formats; text is the whole transcript");
    }
  }
  return std::nullopt;
}

}  // namespace

ExportCommand parseExportCommandLine(const std::vector<std::string_view>& arguments) {
  ExportCommand command;
  AssistView view;
  // The environment's language is only the default; --language replaces it during the reading.
  command.options.language = languageOfEnvironment();
  const OptionTable table{kProgram, options(), 1, true};
  const ArgumentsRead read = readArguments(table, arguments, [&](std::string_view option, std::string_view value) {
    // View options are gathered in view and reach the command only at the end, once the view as a
    // whole has been accepted.
    if (isViewOption(option)) return takeViewOption(view, option, value);
    return takeOption(command.options, option, value);
  });
  // Comes before the checks below, so the help, the version or a reading error is answered even
  // when other options do not fit the format.
  if (std::optional<CommandReply> reply = replyUnlessRun(read, kProgram, helpWithManual(helpText(), kProgram))) {
    command.reply = *std::move(reply);
    return command;
  }
  if (const std::optional<CommandReply> refused = misplaced(command, read.given)) {
    command.reply = *refused;
    return command;
  }
  // finishView judges the view options together, which cannot be done while they arrive one at a
  // time.
  if (const std::optional<std::string> refused = finishView(view)) {
    command.reply = refusal(*refused);
    return command;
  }
  command.options.assist = view.options;
  // Without an operand the file stays "-", standard input.
  if (!read.operands.empty()) command.file = std::string(read.operands[0]);
  command.run = true;
  return command;
}

}  // namespace kvadrix5
