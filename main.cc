#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "core/failure.h"
#include "dialog/command_line.h"
#include "dialog/dialog.h"

namespace {

std::string_view programName(const char* argv0) {
  if (argv0 == nullptr) return "kvadrix5";
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

}  // namespace

int main(int argc, char** argv) {
  const kvadrix5::CommandLine commandLine = kvadrix5::parseCommandLine(argc, argv);
  if (commandLine.action != kvadrix5::CommandAction::RunDialog) {
    return kvadrix5::answerCommandLine(commandLine);
  }
  // commandLine.interactive is not read yet: the keyboard retry of unreadable
  // numbers, still to come, turns on with it.
  // A reader that has gone away makes a write fail with EPIPE, which ends the
  // run by the failure ending (report, transcript passed on) instead of
  // killing the program silently.
  std::signal(SIGPIPE, SIG_IGN);
  kvadrix5::DialogIo io;
  kvadrix5::setUpStandardIo(io);
  try {
    return kvadrix5::runDialog(io);
  } catch (const kvadrix5::Failure& failure) {
    const std::string report = kvadrix5::endAfterFailure(io, failure, programName(argv[0]));
    std::size_t done = 0;
    while (done < report.size()) {
      const ssize_t written = ::write(STDERR_FILENO, report.data() + done, report.size() - done);
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
    return 1;
  }
}
