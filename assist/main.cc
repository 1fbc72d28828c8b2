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
#include "run/run_stream.h"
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
    // The run is kept up to the step asked for; the steps after it are only
    // counted, for the report's "Step k of n".
    kvadrix5::RunStream stream = kvadrix5::RunStream::ofFile(command.runFile, kProgram);
    const kvadrix5::RunRecord run =
        command.step ? kvadrix5::runOfStream(stream, *command.step) : kvadrix5::runOfStream(stream);
    int steps = static_cast<int>(run.steps.size());
    while (stream.next()) ++steps;
    const int step = command.step ? *command.step : steps;
    kvadrix5::AssistReport report = kvadrix5::assist(run, step, command.options);
    report.steps = steps;
    const std::string text = command.json ? kvadrix5::reportJson(report) : kvadrix5::reportText(report, command.options);
    return kvadrix5::writeReply({text, false, 0}, kProgram);
  } catch (const kvadrix5::UnusableInput& unusable) {
    return kvadrix5::reportUnusable(kProgram, unusable);
  }
}
