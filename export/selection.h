// Which tableaux of a run an export shows: the steps the user lists, each
// with the pivot that made it and the pivot of the step after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/run_record.h"

namespace kvadrix5 {

struct ShownTableau {
  int step = 0;                                // 0: the entered tableau
  const RecordedTableau* tableau = nullptr;
  const RecordedPivot* pivot = nullptr;        // the step's own; none for step 0
  const RecordedPivot* nextPivot = nullptr;    // the next step's, marked in the tableau; none after the last
};

// The steps of a list such as "0,2-4,7-": numbers, ranges a-b and open
// ranges a- (to the last step), separated by commas, each within the run's
// steps 0 to lastStep, in the order given. "all" is every step. Anything
// else raises UnusableInput.
std::vector<int> parseStepList(std::string_view list, int lastStep);

// The tableaux of the given steps, in that order.
std::vector<ShownTableau> shownTableaux(const RunRecord& run, const std::vector<int>& steps);

// "Entered tableau", or "After step 3: pivot (2, 5)".
std::string captionOf(const ShownTableau& shown);

// Whether cell (row, column), counted from 1, is the pivot of the next step.
bool isMarked(const ShownTableau& shown, int row, int column);

}  // namespace kvadrix5
