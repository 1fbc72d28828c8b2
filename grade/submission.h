// A student's submission to the grader: a folder that holds step-K.txt for
// each step K, or one file of blocks, each a line "step K" followed by the
// tableau; every tableau in kvadrix5-check's MINE form.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/tableau.h"
#include "run/student_tableau.h"

namespace kvadrix5 {

// One step's tableau, or why there is none that can be used.
struct SubmittedStep {
  bool usable = false;
  StudentTableau tableau;
  std::string problem;  // when not usable: "step-2.txt: line 4: ..."
};

struct Submission {
  std::string name;      // the folder's or the file's name, without its directories
  std::string problem;   // the whole submission cannot be read: why
  std::map<int, SubmittedStep> steps;  // the steps it holds, readable or not
};

// The submission at `path`: a folder or a file of blocks. A file or folder
// that cannot be read, a block file whose text before its first block is
// not blank, or that gives a step twice, sets `problem`; a step's tableau
// that cannot be read is that step's problem alone.
Submission readSubmission(const std::string& path, ArithmeticMode arithmetic);

// The blocks of a file's text, each read as a tableau whose messages name
// the file's own lines.
Submission submissionOfBlocks(std::string name, std::string_view text, ArithmeticMode arithmetic);

}  // namespace kvadrix5
