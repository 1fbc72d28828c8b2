// kvadrix5-assist: the admissible pivots, the rule's pick and the read-off
// of a tableau of a run.
#include <string>
#include <string_view>
#include <vector>

#include "assist/assist.h"
#include "assist/assist_command_line.h"
#include "command/reply.h"
#include "os/os.h"
#include "run/run_input.h"
#include "run/unusable.h"

namespace {
constexpr std::string_view kProgram = "kvadrix5-assist";
}  // namespace

int main(int argc, char** argv) {
  // The system's own form of the arguments (UTF-16 on Windows), so that
  // every file name reaches the file system as given.
  const std::vector<std::string> given = kvadrix5::os::commandLineArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const kvadrix5::AssistCommand command = kvadrix5::parseAssistCommandLine(arguments);
  if (!command.run) return kvadrix5::writeReply(command.reply, kProgram);
  kvadrix5::os::ignoreBrokenPipe();
  try {
    const kvadrix5::RunRecord run = kvadrix5::readRunFile(command.runFile, kProgram).run;
    const int step = command.step ? *command.step : static_cast<int>(run.steps.size());
    const kvadrix5::AssistReport report = kvadrix5::assist(run, step, command.options);
    const std::string text = command.json ? kvadrix5::reportJson(report) : kvadrix5::reportText(report, command.options);
    return kvadrix5::writeReply({text, false, 0}, kProgram);
  } catch (const kvadrix5::UnusableInput& unusable) {
    return kvadrix5::reportUnusable(kProgram, unusable);
  }
}
