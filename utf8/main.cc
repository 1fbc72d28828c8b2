// kvadrix5-utf8: runs the kvadrix5 beside it for a UTF-8 terminal.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "utf8/bridge.h"
#include "utf8/own_path.h"

namespace {

// Reads the command line from left to right, answering or refusing some arguments on the spot and
// collecting the rest for the child. Once they are all accepted, it finds its own executable,
// derives the child's path from that directory and hands path and arguments to bridgeChild, whose
// result becomes the exit status. Nothing is started before the whole line has been checked, so an
// early return leaves no child to clean up.
constexpr std::string_view kHelp =
    "kvadrix5-utf8 runs kvadrix5, the Gauss-Jordan pivot-step program, on a\n"
    "UTF-8 terminal. kvadrix5 writes and reads code page 852 text; its\n"
    "companion starts the kvadrix5 installed in its own directory and\n"
    "converts the whole dialog: the program's output and error report from\n"
    "code page 852 to UTF-8, and what you type from UTF-8 to code page 852.\n"
    "\n"
    "Usage: kvadrix5-utf8 [--interactive] [--record FILE]\n"
    "       kvadrix5-utf8 --help | --version\n"
    "\n"
    "Options:\n"
    "  --interactive  passed on to kvadrix5: a person answers at the keyboard,\n"
    "                 and what cannot be taken is asked for again instead of\n"
    "                 ending the run; given for you when standard input is a\n"
    "                 terminal\n"
    "  --record FILE  passed on to kvadrix5: every tableau of the run as one\n"
    "                 JSON line in FILE (see man kvadrix5)\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The exit status is kvadrix5's own; when signal n ended kvadrix5, the\n"
    "companion ends by the same signal (a shell shows 128 + n); 1 when the\n"
    "companion's own output fails, 2 for an unknown option, 127 when\n"
    "kvadrix5 cannot be found or started.\n"
    "\n"
    "The manual: man kvadrix5-utf8, and man kvadrix5 for the dialog.\n";

constexpr std::string_view kVersion = "kvadrix5-utf8 " KVADRIX5_VERSION "\n";

// The options kvadrix5 itself takes, which the companion passes on; those
// that take a value as the next argument pass that on too, whatever it is.
constexpr std::string_view kProgramOptions[] = {"--interactive"};
// Names listed here match only as whole arguments; the joined form with "=" is tested separately
// in isProgramOption, so a new entry needs its own prefix there.
constexpr std::string_view kProgramOptionsWithValue[] = {"--record"};

bool isOneOf(std::string_view arg, const auto& options) {
  return std::find(std::begin(options), std::end(options), arg) != std::end(options);
}

bool isProgramOption(std::string_view arg) {
  return isOneOf(arg, kProgramOptions) || isOneOf(arg, kProgramOptionsWithValue) ||
         arg.starts_with("--record=");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> passedOn;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      // The options end here for kvadrix5 too, which is given the rest.
      passedOn.insert(passedOn.end(), argv + i, argv + argc);
      break;
    }
    if (arg == "--help" || arg == "-h") return kvadrix5::writeOwnOutput(kHelp);
    if (arg == "--version") return kvadrix5::writeOwnOutput(kVersion);
    // The first argument that settles the matter wins: "--bad --help" ends here with 2, while
    // "--help --bad" has already shown the help. A lone "-" also counts as an unknown option.
    if (arg.starts_with('-') && !isProgramOption(arg)) {
      kvadrix5::reportLine("unknown option '" + std::string(arg) + "' (try 'kvadrix5-utf8 --help')");
      return 2;
    }
    passedOn.emplace_back(arg);
    // Taking the value here keeps the loop from examining it, so in "--record --help" the second
    // word is a value and no help is shown. A final "--record" goes on without one.
    if (isOneOf(arg, kProgramOptionsWithValue) && i + 1 < argc) passedOn.emplace_back(argv[++i]);
  }

  const std::string self = kvadrix5::ownExecutablePath(argv[0]);
  if (self.empty()) {
    kvadrix5::reportLine(std::string("cannot find its own directory: ") + std::strerror(errno));
    return 127;
  }
  // The + 1 keeps the slash: "/opt/bin/kvadrix5-utf8" gives "/opt/bin/kvadrix5".
  const std::string program = self.substr(0, self.rfind('/') + 1) + "kvadrix5";

  // A person at the keyboard: the program then asks again what it cannot take.
  std::vector<std::string> args{program};
  const bool interactiveGiven =
      std::find(passedOn.begin(), passedOn.end(), "--interactive") != passedOn.end();
  // Added ahead of the collected arguments because these may contain "--", after which it would no
  // longer be read as an option.
  if (::isatty(STDIN_FILENO) && !interactiveGiven) args.emplace_back("--interactive");
  args.insert(args.end(), passedOn.begin(), passedOn.end());
  return kvadrix5::bridgeChild(program, args);
}
