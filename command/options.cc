/*
 * Sorts a program's arguments into operands and options in a single pass, guided by the program's
 * table. An option is looked up by the part before "=", its value is settled, and the caller's
 * callback judges it before its name is recorded. What the callback stored for earlier options
 * therefore stands even when a later argument ends the reading. The way the reading ended is then
 * turned into a reply, or into nothing when the program is to run. The number helpers suit such
 * callbacks, as their refusal has the form a callback returns.
 */
#include "command/options.h"

#include <algorithm>
#include <charconv>
#include <utility>

#ifndef KVADRIX5_VERSION
#error "KVADRIX5_VERSION is set by the build from the project's version"
#endif

namespace kvadrix5 {

namespace {

// Names must match in full; abbreviations are not found. The pointer leads into the caller's
// table, and null means unknown.
const OptionSpec* optionNamed(const OptionTable& table, std::string_view name) {
  const auto found =
      std::find_if(table.options.begin(), table.options.end(), [&](const OptionSpec& known) { return known.name == name; });
  return found == table.options.end() ? nullptr : &*found;
}

// Works on a read moved in by the caller, so operands and options taken before the refusal stay in
// the result.
ArgumentsRead refusedAt(ArgumentsRead read, std::string_view argument, std::string refusal) {
  read.end = ArgumentsEnd::Refused;
  read.refused = argument;
  read.refusal = std::move(refusal);
  return read;
}

}  // namespace

ArgumentsRead readArguments(const OptionTable& table, const std::vector<std::string_view>& arguments,
                            const TakeOption& take) {
  ArgumentsRead read;
  bool optionsEnded = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view argument = arguments[k];
    const bool isOption = !optionsEnded && argument.starts_with('-') && argument != "-";
    if (!isOption) {
      // Tested before adding, so a table with 0 operands refuses the first one.
      if (read.operands.size() == table.operands) {
        // Past "--" an argument that looks like an option is an operand too.
        std::string refusal = optionsEnded ? usageRefusal(table.program, "unexpected argument '" +
                                                                             std::string(argument) + "'")
                                           : argumentRefusal(table.program, argument);
        return refusedAt(std::move(read), argument, std::move(refusal));
      }
      read.operands.push_back(argument);
      continue;
    }
    if (argument == "--" && table.dashDashEndsOptions) {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      read.end = ArgumentsEnd::Help;
      return read;
    }
    if (argument == "--version") {
      read.end = ArgumentsEnd::Version;
      return read;
    }
    const std::size_t equals = argument.find('=');
    // Without "=" the count is npos and the whole argument is the name. The first "=" splits:
    // "--name=x=y" gives the value "x=y".
    const std::string_view name = argument.substr(0, equals);
    const OptionSpec* known = optionNamed(table, name);
    if (known == nullptr || (!known->takesValue && equals != std::string_view::npos)) {
      return refusedAt(std::move(read), argument, argumentRefusal(table.program, argument));
    }
    std::string_view value;
    if (known->takesValue) {
      // "--size=" counts as a value given, though empty; whether that will do is left to the
      // callback.
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (k + 1 < arguments.size()) {
        // Stepping k here keeps the value from being read again as an argument of its own: in
        // "--size --help" no help is shown.
        value = arguments[++k];
      } else {
        read.valueRefused = true;
        return refusedAt(std::move(read), argument,
                         usageRefusal(table.program, "option '" + std::string(name) + "' needs " +
                                                         std::string(known->valueNeeded)));
      }
    }
    if (const std::optional<std::string> what = take(name, value)) {
      read.valueRefused = true;
      return refusedAt(std::move(read), argument, usageRefusal(table.program, *what));
    }
    read.given.push_back(name);
  }
  return read;
}

std::optional<CommandReply> replyUnlessRun(const ArgumentsRead& read, std::string_view program, std::string_view help) {
  switch (read.end) {
    case ArgumentsEnd::Help:
      return CommandReply{std::string(help), false, 0};
    case ArgumentsEnd::Version:
      return CommandReply{std::string(program) + " " KVADRIX5_VERSION "\n", false, 0};
    case ArgumentsEnd::Refused:
      return CommandReply{read.refusal, true, 2};
    case ArgumentsEnd::Run:
      break;
  }
  return std::nullopt;
}

bool readNumber(std::string_view text, int low, int high, int& value) {
  // Rejects a leading "+" or space, and the test of end rejects a rest, as in "2x". The number is
  // stored before its range is tested, so value means something only when the result is true.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= low &&
         value <= high;
}

std::optional<std::string> takeNumber(std::string_view option, std::string_view value, int low, int high,
                                      int& number) {
  if (readNumber(value, low, high, number)) return std::nullopt;
  return std::string(option) + " takes a number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", not '" + std::string(value) + "'";
}

}  // namespace kvadrix5
