// The grader's work: each submission's steps against the run, cell by
// cell, through the checker's comparison, with the gradebook's points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "grade/submission.h"
#include "record/run_record.h"

namespace kvadrix5 {

struct GradeOptions {
  CheckOptions check;             // the decimals, and rows in any order
  bool rowScaling = false;        // a row may be a non-zero multiple of the run's
  bool followThrough = false;     // a step also judged from the student's own previous tableau
  std::int64_t pointsPerCell = 100;  // hundredths of a point
  std::int64_t pointsPerStep = 0;    // for a step whose every cell counts as right
  char separator = ',';           // ';': semicolons and decimal commas
};

struct StepGrade {
  int step = 0;
  int cells = 0;          // the run's tableau's cells
  int right = 0;          // agreeing with the run
  int followThrough = 0;  // wrong by the run, right from the student's own previous tableau
  std::int64_t points = 0;  // hundredths
  std::vector<std::string> wrong;  // "step 2 e2/A3", the cells counted wrong
};

struct SubmissionGrade {
  std::string name;
  std::vector<std::string> notes;  // why a step or the whole got nothing, row constants
  std::vector<StepGrade> steps;
  std::int64_t total = 0;          // hundredths
};

// The steps of a list such as "1-3" or "1,3" as kvadrix5-export reads
// one, each from 1 to the run's last step: the entered tableau is not
// graded. Anything else raises UnusableInput.
std::vector<int> gradedSteps(std::string_view list, int lastStep);

// Grades the submission's given steps (each of 1 to the run's last). A
// step it lacks or cannot be used (other counts than the run's, values it
// cannot read) gets 0 points and a note; a submission that cannot be read
// at all gets 0 in every step and its reason.
SubmissionGrade gradeSubmission(const RunRecord& run, const std::vector<int>& steps, const Submission& submission,
                                const GradeOptions& options);

// The CSV gradebook: a header line, then a line per submission: its name,
// its notes, for each step the cells right, (with followThrough) the
// follow-through cells and the points, and the total. LF line ends; fields
// quoted as RFC 4180 asks.
std::string gradebook(const std::vector<int>& steps, const std::vector<SubmissionGrade>& grades,
                      const GradeOptions& options);

// The summary: the count of submissions, the mean of the totals out of the
// most a submission can get, and the cells most often wrong by label.
std::string gradeSummary(const RunRecord& run, const std::vector<int>& steps,
                         const std::vector<SubmissionGrade>& grades, const GradeOptions& options);

// Hundredths as the gradebook writes points: "12", "12.5", "0.25" (with
// ',' for decimalSign ',').
std::string pointsText(std::int64_t hundredths, char decimalSign);

}  // namespace kvadrix5
