// The files of an exercise set: for each exercise its data file, the
// answer file that runs its planned steps, the student's sheet and the
// solution in LaTeX, and for the set a Moodle XML quiz. Every figure of
// the sheets, the solutions and the quiz is taken from the program's own
// run of the answer file (its run record), so that they agree with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/tableau.h"
#include "exercise/plan.h"
#include "record/run_record.h"

namespace kvadrix5 {

// The transcript the answer file asks for, and the record beside it.
inline constexpr const char* kDataFileName = "data.txt";
inline constexpr const char* kAnswerFileName = "answers.txt";
inline constexpr const char* kTranscriptName = "solution.txt";
inline constexpr const char* kRecordName = "solution.jsonl";

// Decimal cells are asked and shown with the transcript's four decimals.
inline constexpr int kQuizDecimals = 4;

struct ExerciseSheet {
  std::string title;             // "Exercise 07"
  ExerciseKind kind = ExerciseKind::Exchange;
  const Exercise* exercise = nullptr;
  const RunRecord* run = nullptr;  // the program's run of the answer file
  bool pivotsGiven = true;       // false: the student chooses each pivot
};

// The entered tableau as a data file: the counts, then a row per line, CR
// LF line ends. Its values are whole numbers, which both arithmetics read
// as they stand.
std::string dataFileText(const ExactTableau& entered);

// The answers, one per line (CR LF): no printer, a transcript named
// solution.txt with the remark, the data from data.txt, the arithmetic, the
// values display, then each planned pivot's row and column, "y" between
// the steps and "n" after the last.
std::string answerFileText(const std::vector<PlannedPivot>& pivots, ArithmeticMode arithmetic,
                           const std::string& remark);

// What the student reads and fills in, and the solution: LaTeX bodies for
// a document of latexDocumentStart and latexDocumentEnd (export/formats.h),
// each beginning on a page of its own.
std::string sheetBody(const ExerciseSheet& sheet);
std::string solutionBody(const ExerciseSheet& sheet);

// A whole LaTeX document of the bodies.
std::string latexDocument(const std::vector<std::string>& bodies);

// Moodle XML: a category and one Cloze question per exercise showing the
// entered tableau and the pivots, with a field for every cell of every
// step: NUMERICAL with a tolerance of half a unit of the fourth decimal in
// a decimal run, SHORTANSWER with the reduced fraction p/q in a rational
// one.
std::string moodleQuiz(const std::vector<ExerciseSheet>& sheets, const std::string& category);

// The text of a cell as the sheets and the quiz write it: the run's four
// decimals, or the reduced fraction ("-7/2", "3").
std::string cellText(ArithmeticMode arithmetic, const RecordedCell& cell);

}  // namespace kvadrix5
