// kvadrix5-grade: a class's submissions against a run, into a gradebook.
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "command/reply.h"
#include "grade/grade_command_line.h"
#include "grade/grading.h"
#include "grade/submission.h"
#include "os/os.h"
#include "run/run_input.h"
#include "run/unusable.h"

namespace {
constexpr std::string_view kProgram = "kvadrix5-grade";
}  // namespace

int main(int argc, char** argv) {
  // The system's own form of the arguments (UTF-16 on Windows), so that
  // every file name reaches the file system as given.
  const std::vector<std::string> given = kvadrix5::os::commandLineArguments(argc, argv);
  // Views into the strings of `given`, which must therefore stay alive and unchanged while the
  // arguments are parsed.
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const kvadrix5::GradeCommand command = kvadrix5::parseGradeCommandLine(arguments);
  if (!command.run) return kvadrix5::writeReply(command.reply, kProgram);
  kvadrix5::os::ignoreBrokenPipe();
  try {
    // The run is read before the rest because the step list is checked against its number of steps
    // and the submissions' cells are read in its arithmetic.
    const kvadrix5::RunRecord run = kvadrix5::readRunFile(command.runFile, kProgram).run;
    const std::vector<int> steps = kvadrix5::gradedSteps(command.steps, static_cast<int>(run.steps.size()));
    kvadrix5::refuseDecimalsTheRunLacks(run, command.options.check.decimals);
    std::vector<kvadrix5::SubmissionGrade> grades;
    // All submissions are graded before anything is written, so an UnusableInput raised on the way
    // ends the program without half a gradebook. A submission that merely cannot be read raises
    // nothing here: it becomes a line with 0 points.
    for (const std::string& path : command.submissions) {
      grades.push_back(kvadrix5::gradeSubmission(run, steps, kvadrix5::readSubmission(path, run.arithmetic),
                                                 command.options));
    }
    const std::string summary = kvadrix5::gradeSummary(run, steps, grades, command.options);
    const int status = kvadrix5::writeReply({kvadrix5::gradebook(steps, grades, command.options), false, 0}, kProgram);
    // A gradebook that could not be written ends the program with that status, and the summary is
    // left out.
    if (status != 0) return status;
    return kvadrix5::writeReply({summary, true, 0}, kProgram);
  } catch (const kvadrix5::UnusableInput& unusable) {
    return kvadrix5::reportUnusable(kProgram, unusable);
  }
}
