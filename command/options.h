// The one reader of the programs' command lines: each program gives a table
// of its options, how many operands it takes and whether "--" ends its
// options, and takes each option's value as it is met.
//
// The arguments are read left to right, and the first of --help, -h,
// --version or an argument that is refused decides at once; the rest is not
// looked at. An argument that starts with "-" (but "-" itself) is an
// option, unless "--" has ended the options. An option's value follows it
// ("--format latex", whatever the next argument is) or is joined to it
// ("--format=latex"); an option without a value is taken only as written,
// so "--crlf=x" is unknown.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command/reply.h"

namespace kvadrix5 {

struct OptionSpec {
  std::string_view name;  // "--format"
  bool takesValue = false;
  // What the refusal of the option without a value says it needs.
  std::string_view valueNeeded = "a value";
};

struct OptionTable {
  std::string_view program;  // the name the refusals are written under
  std::span<const OptionSpec> options;
  std::size_t operands = 0;  // at most; one more is refused
  bool dashDashEndsOptions = true;  // else "--" is an unknown option
};

// Takes an option met in the arguments (value empty for one without a
// value); returns what the refusal says (usageRefusal's WHAT) when the
// program does not take it, or nothing.
using TakeOption = std::function<std::optional<std::string>(std::string_view name, std::string_view value)>;

enum class ArgumentsEnd {
  Run,      // every argument taken
  Help,     // --help or -h
  Version,  // --version
  Refused,  // see refusal
};

struct ArgumentsRead {
  ArgumentsEnd end = ArgumentsEnd::Run;
  std::vector<std::string_view> operands;
  std::vector<std::string_view> given;  // the names of the options taken, in order
  // Refused: the argument refused as given (for an option's value, the
  // option's argument), the refusal's line, and whether the option
  // lacked its value or took a value the program refused.
  std::string_view refused;
  std::string refusal;
  bool valueRefused = false;
};

ArgumentsRead readArguments(const OptionTable& table, const std::vector<std::string_view>& arguments,
                            const TakeOption& take);

// What a companion answers when the arguments do not run it: the help on
// standard output, "PROGRAM VERSION" there, or the refusal on standard
// error with status 2; nothing for Run.
std::optional<CommandReply> replyUnlessRun(const ArgumentsRead& read, std::string_view program, std::string_view help);

// Whether text is a whole number from low to high, read into value.
bool readNumber(std::string_view text, int low, int high, int& value);

// Reads an option's value as a number from low to high; else the refusal's
// WHAT: "OPTION takes a number from LOW to HIGH, not 'VALUE'".
std::optional<std::string> takeNumber(std::string_view option, std::string_view value, int low, int high,
                                      int& number);

}  // namespace kvadrix5
