// The one reader of the programs' arguments, on a table of its own: what
// it hands the program, and where and how it refuses.
#include "command/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvadrix5 {
namespace {

constexpr OptionSpec kOptions[] = {{"--size", true}, {"--name", true, "a name"}, {"--quiet"}};

struct Case {
  std::vector<std::string_view> arguments;
  bool dashDashEndsOptions;
  ArgumentsEnd end;
  std::string taken;  // each option taken as "name=value;"
  std::vector<std::string_view> operands;
  std::string refusal;
};

TEST(ReadArguments, HandsOnOptionsAndOperandsOrRefusesAtTheFirstThatDecides) {
  const auto refused = [](const std::string& what) { return "prog: " + what + " (try 'prog --help')\n"; };
  const Case cases[] = {
      {{"--size", "3", "--name=x=y", "--quiet", "a"}, true, ArgumentsEnd::Run, "--size=3;--name=x=y;--quiet=;", {"a"}, ""},
      // A value follows its option whatever it is.
      {{"--size", "--help"}, true, ArgumentsEnd::Run, "--size=--help;", {}, ""},
      {{"--size="}, true, ArgumentsEnd::Run, "--size=;", {}, ""},
      // "-" is an operand; after "--" every argument is, and an operand too
      // many is unexpected there whatever its first byte.
      {{"-", "--", "--quiet"}, true, ArgumentsEnd::Refused, "", {"-"}, refused("unexpected argument '--quiet'")},
      {{"--", "-x"}, true, ArgumentsEnd::Run, "", {"-x"}, ""},
      // Where "--" ends no options it is an unknown one.
      {{"--", "-x"}, false, ArgumentsEnd::Refused, "", {}, refused("unknown option '--'")},
      {{"--quiet", "-h", "--bad"}, true, ArgumentsEnd::Help, "--quiet=;", {}, ""},
      {{"--version", "--bad"}, true, ArgumentsEnd::Version, "", {}, ""},
      {{"--bad", "--help"}, true, ArgumentsEnd::Refused, "", {}, refused("unknown option '--bad'")},
      // An option without a value is taken only as written.
      {{"--quiet=1"}, true, ArgumentsEnd::Refused, "", {}, refused("unknown option '--quiet=1'")},
      {{"a", "b"}, true, ArgumentsEnd::Refused, "", {"a"}, refused("unexpected argument 'b'")},
      {{"--size"}, true, ArgumentsEnd::Refused, "", {}, refused("option '--size' needs a value")},
      {{"--name"}, true, ArgumentsEnd::Refused, "", {}, refused("option '--name' needs a name")},
      // The program's own refusal of a value, in the same form.
      {{"--size", "0", "--help"}, true, ArgumentsEnd::Refused, "", {}, refused("--size is never 0")},
  };
  for (const Case& c : cases) {
    std::string taken;
    const OptionTable table{"prog", kOptions, 1, c.dashDashEndsOptions};
    const ArgumentsRead read =
        readArguments(table, c.arguments, [&](std::string_view name, std::string_view value) -> std::optional<std::string> {
          if (name == "--size" && value == "0") return "--size is never 0";
          taken += std::string(name) + "=" + std::string(value) + ";";
          return std::nullopt;
        });
    const std::string where = c.arguments.empty() ? "" : std::string(c.arguments[0]) + " ...";
    EXPECT_EQ(read.end, c.end) << where;
    EXPECT_EQ(taken, c.taken) << where;
    EXPECT_EQ(read.operands, c.operands) << where;
    EXPECT_EQ(read.refusal, c.refusal) << where;
  }
}

TEST(TakeNumber, TakesAWholeNumberInItsRangeOrSaysWhatItTakes) {
  int number = -1;
  EXPECT_EQ(takeNumber("--n", "17", 0, 17, number), std::nullopt);
  EXPECT_EQ(number, 17);
  for (const std::string_view bad : {"18", "-1", "+1", "1.0", "", "2x"}) {
    EXPECT_EQ(takeNumber("--n", bad, 0, 17, number), "--n takes a number from 0 to 17, not '" + std::string(bad) + "'");
  }
}

}  // namespace
}  // namespace kvadrix5
