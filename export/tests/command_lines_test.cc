// The companions' command lines: what each option sets, and the refusals,
// worded as kvadrix5 words its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_command_line.h"
#include "export/export_command_line.h"

namespace kvadrix5 {
namespace {

// Values are given in both forms within one command line, so that a joined value is not followed
// by swallowing the next argument. The step list stays text here; it is read later, against a run.
TEST(ExportCommandLine, SetsTheOptionsWithTheirValuesFollowingOrJoined) {
  const ExportCommand command = parseExportCommandLine(
      {"--format=csv", "--steps", "0,2-", "--decimals", "6", "--separator=;", "--crlf", "run.jsonl"});
  ASSERT_TRUE(command.run);
  EXPECT_EQ(command.options.format, ExportFormat::Csv);
  EXPECT_EQ(command.options.steps, "0,2-");
  EXPECT_EQ(command.options.decimals, 6);
  EXPECT_EQ(command.options.separator, ';');
  EXPECT_TRUE(command.options.crlf);
  EXPECT_EQ(command.file, "run.jsonl");

  // No arguments at all is still a command to run, with "-" as the file.
  const ExportCommand defaults = parseExportCommandLine({});
  ASSERT_TRUE(defaults.run);
  EXPECT_EQ(defaults.options.format, ExportFormat::Text);
  EXPECT_EQ(defaults.options.steps, "all");
  EXPECT_EQ(defaults.options.decimals, 4);
  EXPECT_EQ(defaults.file, "-");

  // After "--" a leading dash no longer makes an option, so "-odd name" is a file. Also,
  // --standalone stands before the --format latex it depends on, so the pair can be judged only
  // once both are known.
  const ExportCommand latex = parseExportCommandLine({"--standalone", "--format", "latex", "--", "-odd name"});
  ASSERT_TRUE(latex.run);
  EXPECT_TRUE(latex.options.standalone);
  EXPECT_EQ(latex.file, "-odd name");
}

// Arguments are taken from left to right: "--version --bogus" answers with the version and status
// 0, while "--bogus --help" is refused before the help is reached.
TEST(ExportCommandLine, AnswersOrRefusesAtTheFirstArgumentThatDecides) {
  const std::string version = std::string("kvadrix5-export ") + KVADRIX5_VERSION + "\n";
  const auto refused = [](const std::string& what) {
    return what + " (try 'kvadrix5-export --help')\n";
  };
  // The values sit just outside what is taken: 18 is one above the greatest number of decimals,
  // and a flag given a value, as in "--crlf=yes", is unknown as a whole. Options that need a
  // certain format are refused under another, the default text included.
  const struct {
    std::vector<std::string_view> arguments;
    std::string text;  // the whole reply, or for help its first line
    int status;
  } cases[] = {
      {{"--version", "--bogus"}, version, 0},
      {{"-h"}, "Usage: kvadrix5-export [--format F] [--steps LIST] [--decimals N] [--standalone]\n", 0},
      {{"--bogus", "--help"}, refused("kvadrix5-export: unknown option '--bogus'"), 2},
      {{"a.jsonl", "b.jsonl"}, refused("kvadrix5-export: unexpected argument 'b.jsonl'"), 2},
      {{"--format", "pdf"}, refused("kvadrix5-export: unknown format 'pdf': text, latex, markdown, csv or html"), 2},
      {{"--format"}, refused("kvadrix5-export: option '--format' needs a value"), 2},
      {{"--decimals", "18"}, refused("kvadrix5-export: --decimals takes a number from 0 to 17, not '18'"), 2},
      {{"--decimals=x"}, refused("kvadrix5-export: --decimals takes a number from 0 to 17, not 'x'"), 2},
      {{"--separator", "\t"}, refused("kvadrix5-export: --separator takes ',' or ';', not '\t'"), 2},
      {{"--standalone", "--format", "html"}, refused("kvadrix5-export: --standalone is for --format latex"), 2},
      {{"--separator", ";"}, refused("kvadrix5-export: --separator is for --format csv"), 2},
      {{"--steps", "1"},
       refused("kvadrix5-export: --steps is for the tableau formats; text is the whole transcript"), 2},
      {{"--crlf=yes"}, refused("kvadrix5-export: unknown option '--crlf=yes'"), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arguments.front()));
    const ExportCommand command = parseExportCommandLine(c.arguments);
    EXPECT_FALSE(command.run);
    EXPECT_EQ(command.reply.exitStatus, c.status);
    // Only refusals go to standard error; help and version, with status 0, do not.
    EXPECT_EQ(command.reply.toStandardError, c.status != 0);
    // Help is compared by its first line alone, so its further lines can change without touching
    // this table. The version reply also has status 0 but is compared whole.
    if (c.status == 0 && c.text != version) {
      EXPECT_EQ(command.reply.text.substr(0, c.text.size()), c.text);
    } else {
      EXPECT_EQ(command.reply.text, c.text);
    }
  }
}

// The three operands fill FILE, STEP and MINE in that order, whatever options stand between them,
// and a lone "-" counts as an operand.
TEST(CheckCommandLine, TakesFileStepAndMineWithTheOptionsAnywhere) {
  const CheckCommand command = parseCheckCommandLine({"run.jsonl", "--any-row-order", "3", "-", "--decimals=2"});
  ASSERT_TRUE(command.run);
  EXPECT_EQ(command.runFile, "run.jsonl");
  EXPECT_EQ(command.step, 3);
  EXPECT_EQ(command.mineFile, "-");
  EXPECT_TRUE(command.options.anyRowOrder);
  EXPECT_EQ(command.options.decimals, 2);

  const auto refused = [](const std::string& what) { return what + " (try 'kvadrix5-check --help')\n"; };
  // "-1" is met in two places: where STEP belongs it looks like an option and is refused as
  // unknown, but after --decimals it is taken as the value and refused for its range. Standard
  // input can serve only one of the two files.
  const struct {
    std::vector<std::string_view> arguments;
    std::string text;
  } cases[] = {
      {{"run.jsonl", "1"}, refused("kvadrix5-check: FILE, STEP and MINE are needed")},
      {{"run.jsonl", "1", "mine.txt", "more"}, refused("kvadrix5-check: unexpected argument 'more'")},
      {{"run.jsonl", "one", "mine.txt"},
       refused("kvadrix5-check: STEP is a step number, 0 for the entered tableau, not 'one'")},
      {{"run.jsonl", "-1", "mine.txt"}, refused("kvadrix5-check: unknown option '-1'")},
      {{"-", "1", "-"}, refused("kvadrix5-check: FILE and MINE cannot both be standard input")},
      {{"--decimals", "-1", "run.jsonl", "1", "mine.txt"},
       refused("kvadrix5-check: --decimals takes a number from 0 to 17, not '-1'")},
  };
  for (const auto& c : cases) {
    // Traced by the expected text, since several cases start with the same argument.
    SCOPED_TRACE(c.text);
    const CheckCommand refusedCommand = parseCheckCommandLine(c.arguments);
    EXPECT_FALSE(refusedCommand.run);
    EXPECT_EQ(refusedCommand.reply.text, c.text);
    EXPECT_EQ(refusedCommand.reply.exitStatus, 2);
  }
  EXPECT_EQ(parseCheckCommandLine({"--version"}).reply.text, std::string("kvadrix5-check ") + KVADRIX5_VERSION + "\n");
}

}  // namespace
}  // namespace kvadrix5
