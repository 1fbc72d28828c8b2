// A whole set of exercises made and written: every exercise planned first
// (so that bounds no exercise meets stop the command before anything is
// written), then each folder's files, the program's own run of each answer
// file, and the set's sheets, solutions and quiz.
#pragma once

#include <string>

#include "exercise/exercise_command_line.h"

namespace kvadrix5 {

// A file that cannot be written, or a run of kvadrix5 that fails: the
// command ends with status 1.
struct SetFailure {
  std::string message;
};

// "exercise-07" for exercise 7 of a count of 10 or more.
std::string exerciseFolderName(int number, int count);

// Writes the set into command.directory, running `program` (kvadrix5) for
// each exercise. Bounds that no exercise meets raise UnusableInput; a file
// that cannot be written or a failed run raises SetFailure.
void writeExerciseSet(const ExerciseCommand& command, const std::string& program);

}  // namespace kvadrix5
