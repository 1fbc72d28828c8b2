// Which tableaux of a run an export shows: the steps the user lists, each
// with the pivot that made it and the pivot of the step after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/run_record.h"
#include "run/language.h"

namespace kvadrix5 {

struct ShownTableau {
  int step = 0;                                // 0: the entered tableau
  const RecordedTableau* tableau = nullptr;
  const RecordedPivot* pivot = nullptr;        // the step's own; none for step 0
  const RecordedPivot* nextPivot = nullptr;    // the next step's, marked in the tableau; none after the last
  std::string readOff;                         // the assistant's line, with --read-off; else empty
};

// A step list read before the run is known: its ranges in order ("all" is
// 0-), and the checks that parseStepList makes of them, in its order: a
// step that must be in the run (its text as written), or a refusal.
struct StepRange {
  int first = 0;
  int last = -1;  // -1: to the run's last step
};
struct StepCheck {
  int step = -1;  // the step that must be in the run; -1: `refusal` stands
  std::string text;
  std::string refusal;
};
struct StepList {
  std::vector<StepRange> ranges;
  std::vector<StepCheck> checks;  // after a refusal, none
};
StepList readStepList(std::string_view list);

// The first check that fails for a run known up to step knownUpTo (its
// last step, when `ended`): the refusal, raised. False while a check waits
// for a step not yet known; true when every check is passed.
bool stepListHolds(const StepList& list, int knownUpTo, bool ended);

// The steps of a list such as "0,2-4,7-": numbers, ranges a-b and open
// ranges a- (to the last step), separated by commas, each within the run's
// steps 0 to lastStep, in the order given. "all" is every step. Anything
// else raises UnusableInput.
std::vector<int> parseStepList(std::string_view list, int lastStep);

// The tableaux of the given steps, in that order.
std::vector<ShownTableau> shownTableaux(const RunRecord& run, const std::vector<int>& steps);

// "Entered tableau", or "After step 3: pivot (2, 5)"; in Hungarian "A
// megadott táblázat", or "A(z) 3. módosítás után: föelem (2, 5)".
std::string captionOf(const ShownTableau& shown, Language language);

// Whether cell (row, column), counted from 1, is the pivot of the next step.
bool isMarked(const ShownTableau& shown, int row, int column);

}  // namespace kvadrix5
