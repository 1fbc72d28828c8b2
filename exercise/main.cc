// kvadrix5-exercise: a set of exercises with their sheets, solutions and
// quiz, each solution the run of the kvadrix5 beside it.
#include <string>
#include <string_view>
#include <vector>

#include "command/reply.h"
#include "exercise/exercise_command_line.h"
#include "exercise/exercise_set.h"
#include "exercise/program_run.h"
#include "os/os.h"
#include "run/unusable.h"

namespace {
constexpr std::string_view kProgram = "kvadrix5-exercise";
}  // namespace

int main(int argc, char** argv) {
  // The system's own form of the arguments (UTF-16 on Windows), so that
  // every file name reaches the file system as given.
  const std::vector<std::string> given = kvadrix5::os::commandLineArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const kvadrix5::ExerciseCommand command = kvadrix5::parseExerciseCommandLine(arguments);
  if (!command.run) return kvadrix5::writeReply(command.reply, kProgram);
  const std::string program = kvadrix5::programBeside(argc > 0 ? argv[0] : "", "kvadrix5");
  if (program.empty()) return kvadrix5::writeReply({std::string(kProgram) + ": cannot find its own folder\n", true, 1}, kProgram);
  try {
    kvadrix5::writeExerciseSet(command, program);
    return 0;
  } catch (const kvadrix5::UnusableInput& unusable) {
    return kvadrix5::reportUnusable(kProgram, unusable);
  } catch (const kvadrix5::SetFailure& failure) {
    return kvadrix5::writeReply({std::string(kProgram) + ": " + failure.message + "\n", true, 1}, kProgram);
  }
}
