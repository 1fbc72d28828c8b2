/*
 * Makes the exercises of a command, runs the kvadrix5 program on each and writes the folders and
 * the set's joint files. All exercises are generated before the first folder is made; then each
 * one's data and answers are written, the program is run on them, and its record is read back and
 * compared with the plan. Only when every run has passed are the sheets, solutions and quiz
 * written, from the exercises and the runs together. A failure leaves by an exception, and the
 * files written until then stay.
 */
#include "exercise/exercise_set.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "exercise/exercise_files.h"
#include "exercise/program_run.h"
#include "exercise/random.h"
#include "run/run_input.h"
#include "run/unusable.h"

namespace kvadrix5 {

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes what is still buffered, so a full disk may show only here; the stream is
  // therefore tested afterwards.
  file.close();
  if (!file) throw SetFailure{"cannot write " + path.string()};
}

void makeDirectory(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) throw SetFailure{"cannot make the folder " + path.string() + ": " + error.message()};
}

// The program's run must be the plan's: the same pivots and, in a rational
// run, the same fractions (a decimal run's doubles round the plan's).
void checkRunAgainstPlan(const RunRecord& run, const Exercise& exercise, const fs::path& record) {
  bool same = run.steps.size() == exercise.pivots.size();
  // `same` is true whenever the body starts, so the assignment below loses no earlier mismatch,
  // and the first difference ends the loop.
  for (std::size_t k = 0; same && k < run.steps.size(); ++k) {
    same = run.steps[k].pivot.row == exercise.pivots[k].row && run.steps[k].pivot.column == exercise.pivots[k].column;
    if (run.arithmetic != ArithmeticMode::Rational) continue;
    const ExactTableau& planned = exercise.after[k];
    const RecordedTableau& taken = run.steps[k].after;
    same = same && taken.rowLabels == planned.rowLabels;
    for (std::size_t c = 0; same && c < planned.cells.size(); ++c) {
      same = taken.cells[c].numerator == planned.cells[c].numerator &&
             taken.cells[c].denominator == planned.cells[c].denominator;
    }
  }
  if (!same) throw SetFailure{"the run in " + record.string() + " is not the planned one"};
}

}  // namespace

std::string exerciseFolderName(int number, int count) {
  const std::string digits = std::to_string(number);
  // Numbers are padded to the width of the count, so that names sort in order: 7 of 12 gives
  // "exercise-07", 7 of 9 gives "exercise-7". The comparison below keeps the unsigned difference
  // from wrapping.
  const std::size_t width = std::to_string(count).size();
  return "exercise-" + std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

void writeExerciseSet(const ExerciseCommand& command, const std::string& program) {
  const int count = command.exerciseSeed ? 1 : command.count;
  std::vector<Exercise> exercises;
  for (int n = 1; n <= count; ++n) {
    const std::uint64_t seed = command.exerciseSeed ? *command.exerciseSeed : exerciseSeed(command.seed, n);
    exercises.push_back(generateExercise(command.request, seed, exercises));
  }

  const fs::path directory(command.directory);
  makeDirectory(directory);
  std::vector<RunRecord> runs;
  for (int n = 1; n <= count; ++n) {
    const Exercise& exercise = exercises[static_cast<std::size_t>(n - 1)];
    const fs::path folder = directory / exerciseFolderName(n, count);
    makeDirectory(folder);
    writeFile(folder / kDataFileName, dataFileText(exercise.entered));
    writeFile(folder / kAnswerFileName,
              answerFileText(exercise.pivots, command.arithmetic,
                             "kvadrix5-exercise seed " + std::to_string(exercise.seed)));
    const int status =
        runInDirectory(program, {program, "--record", kRecordName}, folder.string(), kAnswerFileName);
    if (status != 0) {
      throw SetFailure{status < 0 ? "cannot start " + program
                                  : program + " ended with status " + std::to_string(status) + " in " + folder.string()};
    }
    try {
      // A record that cannot be read counts as a failed run, not as a request out of bounds, so
      // the exception changes its type.
      runs.push_back(readRunFile((folder / kRecordName).string(), "kvadrix5-exercise").run);
    } catch (const UnusableInput& unusable) {
      throw SetFailure{unusable.message};
    }
    checkRunAgainstPlan(runs.back(), exercise, folder / kRecordName);
  }

  std::vector<ExerciseSheet> sheets;
  for (int n = 1; n <= count; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    const std::string number = exerciseFolderName(n, count).substr(std::string("exercise-").size());
    // The sheet holds pointers into both vectors, which are complete by now; adding to either
    // later could move the elements and leave the pointers dangling.
    sheets.push_back({"Exercise " + number, command.request.kind, &exercises[k], &runs[k], command.pivotsGiven});
  }
  std::vector<std::string> sheetBodies, solutionBodies;
  for (int n = 1; n <= count; ++n) {
    const ExerciseSheet& sheet = sheets[static_cast<std::size_t>(n - 1)];
    const fs::path folder = directory / exerciseFolderName(n, count);
    sheetBodies.push_back(sheetBody(sheet));
    solutionBodies.push_back(solutionBody(sheet));
    writeFile(folder / "sheet.tex", latexDocument({sheetBodies.back()}));
    writeFile(folder / "solution.tex", latexDocument({solutionBodies.back()}));
  }
  writeFile(directory / "sheets.tex", latexDocument(sheetBodies));
  writeFile(directory / "solutions.tex", latexDocument(solutionBodies));
  writeFile(directory / "moodle.xml", moodleQuiz(sheets, "Kvadrix5"));
}

}  // namespace kvadrix5
