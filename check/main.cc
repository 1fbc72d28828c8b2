// kvadrix5-check: a student's own tableau after a step against the run's.
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/check_command_line.h"
#include "command/reply.h"
#include "os/os.h"
#include "run/run_input.h"
#include "run/student_tableau.h"
#include "run/unusable.h"

namespace {
constexpr std::string_view kProgram = "kvadrix5-check";
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const kvadrix5::CheckCommand command = kvadrix5::parseCheckCommandLine(arguments);
  if (!command.run) return kvadrix5::writeReply(command.reply, kProgram);
  kvadrix5::os::ignoreBrokenPipe();
  try {
    const kvadrix5::RunRecord run = kvadrix5::readRunFile(command.runFile, kProgram).run;
    const kvadrix5::StudentTableau mine = kvadrix5::readStudentFile(command.mineFile, run.arithmetic);
    const kvadrix5::CheckOutcome outcome = kvadrix5::checkStep(run, command.step, mine, command.options);
    return kvadrix5::writeReply({outcome.report, false, outcome.agrees ? 0 : 1}, kProgram);
  } catch (const kvadrix5::UnusableInput& unusable) {
    return kvadrix5::reportUnusable(kProgram, unusable);
  }
}
