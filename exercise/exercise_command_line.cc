/*
 * Turns the argument list into one ExerciseCommand, which either carries a reply to print or is
 * marked to run. The callback given to readArguments records each option's name in `given`,
 * refusing a second occurrence, and has apply write the value into the request or the command.
 * Defaults that hang on several options are worked out only after that: the columns from the kind
 * and the rows, then the steps from the plan and the counts. The completed request is checked
 * last, and `run` stays false on every path that leaves a reply.
 */
#include "exercise/exercise_command_line.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "command/options.h"

namespace kvadrix5 {

namespace {

constexpr std::string_view kProgram = "kvadrix5-exercise";

// The limits and defaults named here are plain text. The limits are enforced as numbers in apply,
// and the default steps are worked out in parseExerciseCommandLine, so a change there needs the
// same change here.
constexpr std::string_view kHelp =
    "Usage: kvadrix5-exercise [options] DIR\n"
    "       kvadrix5-exercise --help | --version\n"
    "\n"
    "Makes exercises of basis exchange from a seed, every tableau of the\n"
    "planned steps checked exactly against the bounds, and writes into DIR a\n"
    "folder exercise-N for each (data.txt, answers.txt, solution.jsonl and\n"
    "solution.txt from kvadrix5's own run, sheet.tex, solution.tex) and for\n"
    "the set sheets.tex, solutions.tex and moodle.xml. The same options give\n"
    "the same files on every system.\n"
    "\n"
    "Options:\n"
    "  --rows M, --columns N   the tableau's counts, 1 to 30 (default 3 x 3;\n"
    "                          an inverse has 2M columns)\n"
    "  --kind K                exchange (default), inverse (M x 2M with the\n"
    "                          identity), system (the last column b), lp (the\n"
    "                          last row the objective, the last column the\n"
    "                          right-hand side, simplex steps by Dantzig's rule)\n"
    "  --steps K               the steps (default: as many as the plan can take;\n"
    "                          2 for lp)\n"
    "  --plan P                diagonal (default), any (a row and a column of\n"
    "                          its own for each step, drawn), or a list of\n"
    "                          pivots 'ROW,COLUMN ROW,COLUMN ...'\n"
    "  --entries LOW..HIGH     the entered values (default -9..9)\n"
    "  --integers              every tableau of the steps in whole numbers\n"
    "                          (the default)\n"
    "  --max-denominator Q     or fractions with denominators up to Q\n"
    "  --max-numerator P       and numerators up to P in magnitude (default 99)\n"
    "  --arithmetic A          rational (default) or decimal\n"
    "  --pivots given|free     the sheets name each step's pivot (default) or\n"
    "                          leave it to the student\n"
    "  --count C               the exercises, 1 to 1000 (default 1)\n"
    "  --seed S                the set's seed (default 1); exercise N's own seed\n"
    "                          is derived from S and N and printed on its sheet\n"
    "  --exercise-seed X       one exercise made again from its own seed\n"
    "  --tries T               tableaux drawn per exercise before giving up\n"
    "                          (default 20000)\n"
    "  -h, --help              show this help and exit\n"
    "  --version               show the version and exit\n"
    "\n"
    "Exit status: 0 when everything is written, 1 when a file cannot be\n"
    "written or kvadrix5 fails, 2 for a wrong command line or bounds that no\n"
    "exercise met within the tries.\n"
    "\n"
    "The manual: man kvadrix5-exercise\n";

CommandReply refusal(std::string_view what) { return {usageRefusal(kProgram, what), true, 2}; }

// Succeeds only when the whole text is one number that fits Number. std::from_chars takes no
// leading blank and no "+", and takes "-" only for signed types, so a seed of "-1" is refused.
// "12x" fails because reading stops before the "x", though value then already holds 12: use value
// only after true.
template <typename Number>
bool numberOf(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The value is stored before its range is tested, so a false result can leave an out-of-range
// number behind. Callers here turn false into a refusal, and the command then does not run.
bool intIn(std::string_view text, int low, int high, int& value) {
  return numberOf(text, value) && value >= low && value <= high;
}

// Splits at the first "..", so "-9..9" gives -9 and 9. In "1...5" the second part is ".5", which
// numberOf refuses, and a missing end is an empty text, refused as well.
bool rangeOf(std::string_view text, std::int64_t& low, std::int64_t& high) {
  const std::size_t dots = text.find("..");
  return dots != std::string_view::npos && numberOf(text.substr(0, dots), low) &&
         numberOf(text.substr(dots + 2), high);
}

// Reads pivots separated by blanks: "2,1  1,3" gives row 2, column 1 and then row 1, column 3. A
// text without a single pivot is refused. On a malformed pivot those before it stay in the vector,
// so the caller has to drop the request on false. Whether a pivot lies inside the tableau is not
// decided here.
bool planOf(std::string_view text, std::vector<PlannedPivot>& pivots) {
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view one = text.substr(0, blank);
    // The last pivot has no blank after it. Without this case npos + 1 would wrap to 0, the text
    // would never get shorter and the loop would not end.
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    // Two blanks in a row, or one at the start, give an empty piece, which is passed over and not
    // refused.
    if (one.empty()) continue;
    const std::size_t comma = one.find(',');
    PlannedPivot pivot;
    if (comma == std::string_view::npos || !numberOf(one.substr(0, comma), pivot.row) ||
        !numberOf(one.substr(comma + 1), pivot.column)) {
      return false;
    }
    pivots.push_back(pivot);
  }
  return !pivots.empty();
}

// `true` marks an option that takes a value; --integers is the one without. A name added here also
// needs its own branch in apply, which handles whatever reaches its end as --tries.
constexpr OptionSpec kOptions[] = {
    {"--rows", true},          {"--columns", true},         {"--kind", true},  {"--steps", true},
    {"--plan", true},          {"--entries", true},         {"--integers"},    {"--max-denominator", true},
    {"--max-numerator", true}, {"--count", true},           {"--seed", true},  {"--exercise-seed", true},
    {"--pivots", true},        {"--arithmetic", true},      {"--tries", true}};

// Applies one option's value; the refusal's text, or empty.
std::string apply(ExerciseCommand& command, std::string_view name, std::string_view value) {
  ExerciseRequest& request = command.request;
  const std::string quoted = "'" + std::string(value) + "'";
  if (name == "--rows" || name == "--columns") {
    int& count = name == "--rows" ? request.rows : request.columns;
    // The upper limit is kMaxDim, while the message spells out 30, so the two have to be kept
    // equal.
    return intIn(value, 1, kMaxDim, count) ? "" : std::string(name) + " takes 1 to 30, not " + quoted;
  }
  if (name == "--kind") {
    const std::map<std::string_view, ExerciseKind> kinds{{"exchange", ExerciseKind::Exchange},
                                                          {"inverse", ExerciseKind::Inverse},
                                                          {"system", ExerciseKind::System},
                                                          {"lp", ExerciseKind::Lp}};
    const auto kind = kinds.find(value);
    if (kind == kinds.end()) return "--kind takes exchange, inverse, system or lp, not " + quoted;
    request.kind = kind->second;
    return "";
  }
  if (name == "--steps") return intIn(value, 1, 1000, request.steps) ? "" : "--steps takes 1 to 1000, not " + quoted;
  if (name == "--plan") {
    if (value == "diagonal") request.plan = PlanKind::Diagonal;
    else if (value == "any") request.plan = PlanKind::Any;
    else if (planOf(value, request.listed)) request.plan = PlanKind::Listed;
    else return "--plan takes diagonal, any or pivots 'ROW,COLUMN ROW,COLUMN ...', not " + quoted;
    return "";
  }
  if (name == "--entries") {
    return rangeOf(value, request.entryLow, request.entryHigh) ? "" : "--entries takes LOW..HIGH, not " + quoted;
  }
  // Both bounds need only be whole numbers that fit 64 bits; unlike the counts, they meet no range
  // test in this branch.
  if (name == "--max-denominator" || name == "--max-numerator") {
    std::int64_t& bound = name == "--max-denominator" ? request.maxDenominator : request.maxNumerator;
    return numberOf(value, bound) ? "" : std::string(name) + " takes a number, not " + quoted;
  }
  if (name == "--count") return intIn(value, 1, 1000, command.count) ? "" : "--count takes 1 to 1000, not " + quoted;
  if (name == "--seed") return numberOf(value, command.seed) ? "" : "--seed takes a number, not " + quoted;
  if (name == "--exercise-seed") {
    // Parsed into a local first, so that the optional is filled only by a good number. The
    // optional also keeps a given seed of 0 apart from no seed at all.
    std::uint64_t seed = 0;
    if (!numberOf(value, seed)) return "--exercise-seed takes a number, not " + quoted;
    command.exerciseSeed = seed;
    return "";
  }
  if (name == "--pivots") {
    if (value != "given" && value != "free") return "--pivots takes given or free, not " + quoted;
    // Just two values get past the test above, so one comparison settles which it is.
    command.pivotsGiven = value == "given";
    return "";
  }
  if (name == "--arithmetic") {
    if (value != "rational" && value != "decimal") return "--arithmetic takes rational or decimal, not " + quoted;
    command.arithmetic = value == "decimal" ? ArithmeticMode::Decimal : ArithmeticMode::Rational;
    return "";
  }
  // No test of the name: --tries is the one option of the table that is left at this point.
  return intIn(value, 1, 10000000, request.tries) ? "" : "--tries takes 1 to 10000000, not " + quoted;
}

}  // namespace

ExerciseCommand parseExerciseCommandLine(const std::vector<std::string_view>& arguments) {
  ExerciseCommand command;
  const OptionTable table{kProgram, kOptions, 1, true};
  const ArgumentsRead read =
      readArguments(table, arguments, [&](std::string_view option, std::string_view value) -> std::optional<std::string> {
        // Has to come before the insertion below, which would make every option look repeated.
        // Refusing repeats also means that --plan fills the list of pivots at most once.
        if (command.given.count(std::string(option)) != 0) return "option '" + std::string(option) + "' is given twice";
        command.given.insert(std::string(option));
        // It has no value to apply: its mark in `given` is its whole effect here, and the clash
        // with --max-denominator is found from that mark.
        if (option == "--integers") return std::nullopt;
        if (std::string refused = apply(command, option, value); !refused.empty()) return refused;
        return std::nullopt;
      });
  // A reply at this stage, such as the help, goes out before the checks below, so asking for help
  // does not also require DIR.
  if (std::optional<CommandReply> reply = replyUnlessRun(read, kProgram, kHelp)) {
    command.reply = *std::move(reply);
    return command;
  }
  const std::vector<std::string_view>& operands = read.operands;
  const bool integers = command.given.count("--integers") != 0;
  const auto given = [&](const char* name) { return command.given.count(name) != 0; };
  if (integers && given("--max-denominator")) {
    command.reply = refusal("--integers and --max-denominator cannot both be given");
    return command;
  }
  if (operands.empty()) {
    command.reply = refusal("DIR is needed");
    return command;
  }
  // Asks whether --count was given and not what it holds: an explicit "--count 1" equals the
  // default and is refused too.
  if (command.exerciseSeed && given("--count")) {
    command.reply = refusal("--exercise-seed makes one exercise: --count is not for it");
    return command;
  }
  ExerciseRequest& request = command.request;
  // Has to precede the default steps, which are computed from the columns. An inverse with 4 rows
  // gets 8 columns here and then min(4, 8 / 2) = 4 steps. Columns given by the user stand as they
  // are.
  if (request.kind == ExerciseKind::Inverse && !given("--columns")) request.columns = 2 * request.rows;
  if (!given("--steps")) {
    if (request.plan == PlanKind::Listed) {
      request.steps = static_cast<int>(request.listed.size());
    } else if (request.kind == ExerciseKind::Lp) {
      request.steps = 2;
    } else {
      // Counts the columns open to pivots: all for an exchange, the left half for an inverse, all
      // but the right-hand side for a system. Each step is allotted a row and a column of its own,
      // so the smaller count is the limit: a 3 x 3 system gets min(3, 2) = 2 steps.
      const int columns = request.kind == ExerciseKind::Exchange  ? request.columns
                          : request.kind == ExerciseKind::Inverse ? request.columns / 2
                                                                  : request.columns - 1;
      request.steps = std::min(request.rows, columns);
    }
  }
  // Judged only now because the columns and the steps may have just been filled in; earlier it
  // would see values that are not final.
  if (const std::string problem = requestProblem(request); !problem.empty()) {
    command.reply = {std::string(kProgram) + ": " + problem + "\n", true, 2};
    return command;
  }
  command.directory = std::string(operands[0]);
  command.run = true;
  return command;
}

}  // namespace kvadrix5
