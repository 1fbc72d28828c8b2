// The command line: which arguments run the dialog, which answer at once,
// and what the program answers.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvadrix5 {
namespace {

// Builds a command line without the parser, so that the help and version replies are tested apart
// from it. Fields not set here keep their defaults.
CommandLine commandLineOf(CommandAction action, std::string refused = "") {
  CommandLine commandLine;
  commandLine.action = action;
  commandLine.refused = std::move(refused);
  return commandLine;
}

// Each row gives the arguments and the whole result expected of the parser. Options read before
// the deciding argument keep their effect: "--interactive --version" shows the version with
// interactive set, while "--interactive --help" would do the same for the help.
TEST(CommandLine, ArgumentsDecideTheAction) {
  const struct {
    std::vector<std::string_view> arguments;
    CommandAction action;
    bool interactive;
    // The argument that was refused, as typed. It is empty both when nothing was refused and when
    // the empty argument was, so only the action tells these apart.
    std::string refused;
    // The last --record wins, and its file is kept even when a later argument turns the action
    // into ShowVersion.
    std::string recordFile;
    bool recordFileMissing;
  } cases[] = {
      {{}, CommandAction::RunDialog, false, "", "", false},
      {{"--interactive"}, CommandAction::RunDialog, true, "", "", false},
      {{"--interactive", "--interactive"}, CommandAction::RunDialog, true, "", "", false},
      {{"--help"}, CommandAction::ShowHelp, false, "", "", false},
      {{"-h"}, CommandAction::ShowHelp, false, "", "", false},
      {{"--version"}, CommandAction::ShowVersion, false, "", "", false},
      {{"--interactive", "--version"}, CommandAction::ShowVersion, true, "", "", false},
      // The first deciding argument wins; what follows it is not looked at.
      {{"--help", "--bogus"}, CommandAction::ShowHelp, false, "", "", false},
      {{"--version", "-h"}, CommandAction::ShowVersion, false, "", "", false},
      {{"--bogus", "--help"}, CommandAction::Refuse, false, "--bogus", "", false},
      {{"--interactive", "-x"}, CommandAction::Refuse, true, "-x", "", false},
      // Only the exact spellings are options.
      {{"--HELP"}, CommandAction::Refuse, false, "--HELP", "", false},
      {{"-help"}, CommandAction::Refuse, false, "-help", "", false},
      {{"--help=yes"}, CommandAction::Refuse, false, "--help=yes", "", false},
      {{"--vers"}, CommandAction::Refuse, false, "--vers", "", false},
      {{"-hv"}, CommandAction::Refuse, false, "-hv", "", false},
      {{"-V"}, CommandAction::Refuse, false, "-V", "", false},
      {{"-"}, CommandAction::Refuse, false, "-", "", false},
      // "--" ends the options: what follows is an operand, and there are none.
      {{"--"}, CommandAction::RunDialog, false, "", "", false},
      {{"--interactive", "--"}, CommandAction::RunDialog, true, "", "", false},
      {{"--", "--interactive"}, CommandAction::Refuse, false, "--interactive", "", false},
      {{"--", "--help"}, CommandAction::Refuse, false, "--help", "", false},
      // The dialog takes no file or word from the command line.
      {{"answers.txt"}, CommandAction::Refuse, false, "answers.txt", "", false},
      {{""}, CommandAction::Refuse, false, "", "", false},
      // --record takes the next argument as its file, whatever it is.
      {{"--record", "r.jsonl"}, CommandAction::RunDialog, false, "", "r.jsonl", false},
      {{"--record=r.jsonl", "--interactive"}, CommandAction::RunDialog, true, "", "r.jsonl", false},
      {{"--record", "--help"}, CommandAction::RunDialog, false, "", "--help", false},
      {{"--record", "a", "--record", "b"}, CommandAction::RunDialog, false, "", "b", false},
      {{"--record", "r.jsonl", "--version"}, CommandAction::ShowVersion, false, "", "r.jsonl", false},
      // Without a file, or with standard output, which holds the dialog.
      {{"--record"}, CommandAction::Refuse, false, "--record", "", true},
      {{"--interactive", "--record", ""}, CommandAction::Refuse, true, "--record", "", true},
      {{"--record", "-"}, CommandAction::Refuse, false, "--record", "", true},
      {{"--record="}, CommandAction::Refuse, false, "--record=", "", true},
      {{"--recording"}, CommandAction::Refuse, false, "--recording", "", false},
  };
  for (const auto& c : cases) {
    std::string trace;
    // Brackets keep the arguments apart and make an empty one visible: "--record" followed by an
    // empty argument is traced as [--record][].
    for (const std::string_view argument : c.arguments) trace += "[" + std::string(argument) + "]";
    SCOPED_TRACE(trace);
    const CommandLine commandLine = parseCommandLine(c.arguments);
    EXPECT_EQ(commandLine.action, c.action);
    EXPECT_EQ(commandLine.interactive, c.interactive);
    EXPECT_EQ(commandLine.refused, c.refused);
    EXPECT_EQ(commandLine.recordFile, c.recordFile);
    // Compared in both directions: a missing file must be named as the reason, and no other
    // refusal may give it. "--recording" is thus refused as an argument of its own, not as
    // --record without a file.
    EXPECT_EQ(commandLine.refusal.find("needs a file name") != std::string::npos, c.recordFileMissing);
    // A refusal text exists exactly when the action is Refuse, so either one can be relied on to
    // tell the other.
    EXPECT_EQ(commandLine.refusal.empty(), c.action != CommandAction::Refuse);
  }
}

// The program's name is itself spelled as an option here: if it were parsed, both calls would give
// ShowVersion.
TEST(CommandLine, ArgcArgvSkipsTheProgramName) {
  const char* argv[] = {"--version", "--help", nullptr};
  // A count of 1 leaves no arguments, so the "--help" that still stands at index 1 must not be
  // read.
  EXPECT_EQ(parseCommandLine(1, argv).action, CommandAction::RunDialog);
  EXPECT_EQ(parseCommandLine(2, argv).action, CommandAction::ShowHelp);
}

// Runs the parser and the reply together, since the wording depends on how the argument was read.
// After "--", even "--interactive" is an unexpected argument and not an unknown option, and
// "--record=" is named without its equals sign.
TEST(CommandLine, RefusalIsOneLineOnStandardErrorWithStatus2) {
  const struct {
    std::vector<std::string_view> arguments;
    std::string line;
  } cases[] = {
      {{"--bogus"}, "kvadrix5: unknown option '--bogus' (try 'kvadrix5 --help')\n"},
      {{"-"}, "kvadrix5: unknown option '-' (try 'kvadrix5 --help')\n"},
      {{"answers.txt"}, "kvadrix5: unexpected argument 'answers.txt' (try 'kvadrix5 --help')\n"},
      {{""}, "kvadrix5: unexpected argument '' (try 'kvadrix5 --help')\n"},
      {{"--", "--interactive"}, "kvadrix5: unexpected argument '--interactive' (try 'kvadrix5 --help')\n"},
      {{"--record"}, "kvadrix5: option '--record' needs a file name (try 'kvadrix5 --help')\n"},
      {{"--record="}, "kvadrix5: option '--record' needs a file name (try 'kvadrix5 --help')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandReply reply = replyTo(parseCommandLine(c.arguments));
    // The whole text is compared, so a second line or a missing line end fails as well.
    EXPECT_EQ(reply.text, c.line);
    EXPECT_TRUE(reply.toStandardError);
    EXPECT_EQ(reply.exitStatus, 2);
  }
}

TEST(CommandLine, VersionLineNamesTheProgramAndItsVersion) {
  const CommandReply reply = replyTo(commandLineOf(CommandAction::ShowVersion));
  EXPECT_EQ(reply.text, std::string("kvadrix5 ") + KVADRIX5_VERSION + "\n");
  EXPECT_FALSE(reply.toStandardError);
  EXPECT_EQ(reply.exitStatus, 0);
  // Three numbers joined by points, as project() takes them.
  const std::string version = KVADRIX5_VERSION;
  // Two points separate three numbers, as in "1.4.0"; a suffix such as "-rc1" fails at its first
  // character, which is neither a point nor a digit.
  int points = 0;
  for (const char c : version) {
    if (c == '.') {
      ++points;
    } else {
      EXPECT_TRUE(c >= '0' && c <= '9') << version;
    }
  }
  EXPECT_EQ(points, 2) << version;
}

// The help is plain ASCII for any terminal, fits 80 columns, and names
// every option and where the manual is.
TEST(CommandLine, HelpIsPlainAsciiAndNamesEveryOption) {
  const CommandReply reply = replyTo(commandLineOf(CommandAction::ShowHelp));
  EXPECT_FALSE(reply.toStandardError);
  EXPECT_EQ(reply.exitStatus, 0);
  const std::string& text = reply.text;
  EXPECT_TRUE(text.starts_with("Usage: kvadrix5 [--interactive] [--record FILE]\n")) << text;
  // Line lengths are checked only where a line ends, so a last line without a line end would go
  // unmeasured.
  ASSERT_TRUE(text.ends_with("\n"));
  std::size_t lineStart = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // Where char is signed, a byte such as 0xC3 would be negative; converted, it is reported as
    // 195.
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c == '\n') {
      // At most 79 characters leave the last of 80 columns free. A line that starts at 100 and
      // ends at 179 just passes.
      EXPECT_LE(k - lineStart, 79u) << text.substr(lineStart, k - lineStart);
      lineStart = k + 1;
    } else {
      // Only the space through '~' is let through besides the line end, so tabs, carriage returns
      // and DEL fail along with bytes beyond ASCII.
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " at " << k;
    }
  }
  // An option added to the program is not noticed here by itself; it needs its own entry in this
  // list.
  for (const char* mention : {"--interactive", "--record FILE", "-h, --help", "--version", "Exit status"}) {
    EXPECT_NE(text.find(mention), std::string::npos) << mention;
  }
}

// The help names only what exists where it runs: Windows has no companion
// and no manual pages, and ends an interrupted program with its own status.
TEST(CommandLine, HelpNamesWhatThisSystemHas) {
  const std::string text = replyTo(commandLineOf(CommandAction::ShowHelp)).text;
#ifdef _WIN32
  // The two systems' lists mirror each other, so a new mention usually belongs in both branches,
  // as present in one and absent in the other. "code page 852" is required here but not forbidden
  // elsewhere.
  const std::vector<std::string> present = {"WINDOWS.txt", "cmd /c", "0xC000013A", "code page 852"};
  const std::vector<std::string> absent = {"kvadrix5-utf8", "man kvadrix5", "128 + n"};
#else
  const std::vector<std::string> present = {"kvadrix5-utf8", "man kvadrix5", "128 + n"};
  const std::vector<std::string> absent = {"WINDOWS.txt", "cmd /c", "0xC000013A"};
#endif
  for (const std::string& mention : present) EXPECT_NE(text.find(mention), std::string::npos) << mention;
  // Checking absence catches help text that slipped out of its system's branch, which the search
  // for present mentions would miss.
  for (const std::string& mention : absent) EXPECT_EQ(text.find(mention), std::string::npos) << mention;
}

}  // namespace
}  // namespace kvadrix5
