/*
 * Runs one session: it answers the command line at once, or prepares the console and signal
 * handling and then holds the dialog. A refused record file ends with status 2 before any of that
 * setup. A Failure from creating the record or from the dialog is caught here and ends in a report
 * or in the interruption's own ending.
 */
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "command_line.h"
#include "dialog/dialog.h"
#include "os/os.h"

namespace os = kvadrix5::os;

int main(int argc, char** argv) {
  // As the system holds them: a --record name reaches the file system as typed.
  const std::vector<std::string> given = os::commandLineArguments(argc, argv);
  // The views point into given's strings, so given must outlive them.
  const kvadrix5::CommandLine commandLine =
      kvadrix5::parseCommandLine(std::vector<std::string_view>(given.begin(), given.end()));
  if (commandLine.action != kvadrix5::CommandAction::RunDialog) {
    return kvadrix5::answerCommandLine(commandLine);
  }
  if (!commandLine.recordFile.empty()) {
    const std::string refusal = kvadrix5::recordFileRefusal(commandLine.recordFile);
    if (!refusal.empty()) {
      os::writeAll(os::kStandardError, refusal.data(), refusal.size());
      return 2;
    }
  }
  const bool keyboard = commandLine.interactive || os::isTerminal(os::kStandardInput);
  os::prepareConsole();
  os::ignoreBrokenPipe();
  os::ignoreFileSizeLimit();
  os::watchInterruptions();
  kvadrix5::DialogIo io;
  kvadrix5::setUpStandardIo(io, keyboard);
  // Stays 1 when a Failure cuts the dialog short, as only a completed runDialog replaces it.
  int status = 1;
  try {
    if (!commandLine.recordFile.empty()) kvadrix5::createRecordFile(io, commandLine.recordFile);
    status = kvadrix5::runDialog(io);
  } catch (const kvadrix5::Failure& failure) {
    const std::string report = kvadrix5::endAfterFailure(io, failure, os::programFileName(argv[0]));
    // Does not return, so an interrupted run never writes the report below.
    if (failure.kind == kvadrix5::FailureKind::Interrupted) os::endByInterruption(os::interruption());
    os::writeAll(os::kStandardError, report.data(), report.size());
  }
  if (os::consoleClosesWithProgram()) kvadrix5::waitBeforeTheWindowCloses(io);
  return status;
}
