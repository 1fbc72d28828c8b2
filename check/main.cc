// kvadrix5-check: a student's own tableau after a step against the run's.
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/check_command_line.h"
#include "command/reply.h"
#include "os/os.h"
#include "run/run_stream.h"
#include "run/student_tableau.h"
#include "run/unusable.h"

namespace {
constexpr std::string_view kProgram = "kvadrix5-check";
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> given = kvadrix5::os::commandLineArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const kvadrix5::CheckCommand command = kvadrix5::parseCheckCommandLine(arguments);
  if (!command.run) return kvadrix5::writeReply(command.reply, kProgram);
  kvadrix5::os::ignoreBrokenPipe();
  try {
    // The run is read up to the step asked for and no further: what lies
    // after it is not checked, and no note is made of it. The lines of a
    // record before the step are only counted (RunStream::skipTo).
    kvadrix5::RunStream run = kvadrix5::RunStream::ofFile(command.runFile, kProgram);
    const kvadrix5::StudentTableau mine = kvadrix5::readStudentFile(command.mineFile, run.arithmetic());
    if (!run.skipTo(command.step)) kvadrix5::refuseMissingStep(command.step, run.step());
    const kvadrix5::CheckOutcome outcome = kvadrix5::checkTableau(
        {run.arithmetic(), run.decimalsKnown(), run.step(), run.tableau()}, mine, command.options);
    return kvadrix5::writeReply({outcome.report, false, outcome.agrees ? 0 : 1}, kProgram);
  } catch (const kvadrix5::UnusableInput& unusable) {
    return kvadrix5::reportUnusable(kProgram, unusable);
  }
}
