#include "export/export_command_line.h"

#include <charconv>
#include <optional>

namespace kvadrix5 {

namespace {

constexpr std::string_view kProgram = "kvadrix5-export";

constexpr std::string_view kHelp =
    "Usage: kvadrix5-export [--format F] [--steps LIST] [--decimals N] [--standalone]\n"
    "                       [--crlf] [--separator C] [--language L] [FILE]\n"
    "       kvadrix5-export --help | --version\n"
    "\n"
    "Writes a run of kvadrix5 as UTF-8 text with LF line ends. FILE is a\n"
    "transcript or a run record (kvadrix5 --record); without FILE, or for -,\n"
    "standard input is read.\n"
    "\n"
    "Formats (--format F):\n"
    "  text      the transcript itself in UTF-8 (the default); from a record\n"
    "            what a transcript holds from its arithmetic line on\n"
    "  latex     each tableau as an array with its labels, the pivot of the\n"
    "            next step in a box (\\fbox), fractions as \\frac{p}{q}\n"
    "  markdown  a heading and a pipe table per tableau, the next pivot in bold\n"
    "  csv       RFC 4180: one block per tableau, an empty line between blocks\n"
    "  html      one printable page (A4 landscape), the next pivot highlighted\n"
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
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when everything is written, 1 when the output fails, 2 for\n"
    "a wrong command line or a file that is not a readable run.\n"
    "\n"
    "The manual: man kvadrix5-export\n";

CommandReply refusal(std::string_view what) { return {usageRefusal(kProgram, what), true, 2}; }

std::optional<ExportFormat> formatNamed(std::string_view name) {
  if (name == "text") return ExportFormat::Text;
  if (name == "latex") return ExportFormat::Latex;
  if (name == "markdown") return ExportFormat::Markdown;
  if (name == "csv") return ExportFormat::Csv;
  if (name == "html") return ExportFormat::Html;
  return std::nullopt;
}

// Sets the option's value; a refusal when the value is not one it takes.
std::optional<CommandReply> takeValue(ExportCommand& command, std::string_view option, std::string_view value) {
  ExportOptions& options = command.options;
  if (option == "--format") {
    const std::optional<ExportFormat> format = formatNamed(value);
    if (!format) {
      return refusal("unknown format '" + std::string(value) + "': text, latex, markdown, csv or html");
    }
    options.format = *format;
  } else if (option == "--steps") {
    options.steps = std::string(value);
  } else if (option == "--decimals") {
    int decimals = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), decimals);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || decimals < 0 ||
        decimals > kMaxDecimals) {
      return refusal("--decimals takes a number from 0 to " + std::to_string(kMaxDecimals) + ", not '" +
                     std::string(value) + "'");
    }
    options.decimals = decimals;
  } else if (option == "--language") {
    const std::optional<Language> language = languageNamed(value);
    if (!language) return refusal("--language takes hu or en, not '" + std::string(value) + "'");
    options.language = *language;
  } else {  // --separator
    if (value != "," && value != ";") return refusal("--separator takes ',' or ';', not '" + std::string(value) + "'");
    options.separator = value[0];
  }
  return std::nullopt;
}

bool takesValue(std::string_view option) {
  return option == "--format" || option == "--steps" || option == "--decimals" || option == "--separator" ||
         option == "--language";
}

// The options given that the chosen format has no use for.
std::optional<CommandReply> misplaced(const ExportCommand& command, const std::vector<std::string_view>& given) {
  const ExportFormat format = command.options.format;
  for (const std::string_view option : given) {
    if (option == "--standalone" && format != ExportFormat::Latex) return refusal("--standalone is for --format latex");
    if (option == "--separator" && format != ExportFormat::Csv) return refusal("--separator is for --format csv");
    if ((option == "--steps" || option == "--decimals") && format == ExportFormat::Text) {
      return refusal(std::string(option) + " is for the tableau formats; text is the whole transcript");
    }
  }
  return std::nullopt;
}

}  // namespace

ExportCommand parseExportCommandLine(const std::vector<std::string_view>& arguments) {
  ExportCommand command;
  command.options.language = languageOfEnvironment();
  std::vector<std::string_view> given;
  bool fileGiven = false;
  bool optionsEnded = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view argument = arguments[k];
    const bool isOption = !optionsEnded && argument.starts_with('-') && argument != "-";
    if (!isOption) {
      if (fileGiven) {
        command.reply = {argumentRefusal(kProgram, argument), true, 2};
        return command;
      }
      command.file = std::string(argument);
      fileGiven = true;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      command.reply = {std::string(kHelp), false, 0};
      return command;
    }
    if (argument == "--version") {
      command.reply = {std::string(kProgram) + " " KVADRIX5_VERSION "\n", false, 0};
      return command;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view option = argument.substr(0, equals);
    if (takesValue(option)) {
      std::string_view value;
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (k + 1 < arguments.size()) {
        value = arguments[++k];
      } else {
        command.reply = refusal("option '" + std::string(option) + "' needs a value");
        return command;
      }
      if (const std::optional<CommandReply> refused = takeValue(command, option, value)) {
        command.reply = *refused;
        return command;
      }
    } else if (argument == "--standalone") {
      command.options.standalone = true;
    } else if (argument == "--crlf") {
      command.options.crlf = true;
    } else {
      command.reply = {argumentRefusal(kProgram, argument), true, 2};
      return command;
    }
    given.push_back(option);
  }
  if (const std::optional<CommandReply> refused = misplaced(command, given)) {
    command.reply = *refused;
    return command;
  }
  command.run = true;
  return command;
}

}  // namespace kvadrix5
