/*
 * Turns the text of a step list into the tableaux an export shows, in two stages. Reading yields
 * ranges and an ordered list of checks without knowing the run; the checks are then held against
 * the steps known so far, and there a refusal is raised. For a finished run parseStepList does
 * both and expands the ranges to step numbers. shownTableaux then pairs each number with pointers
 * into the run record, so the record must outlive the result and keep its steps in place.
 */
#include "export/selection.h"

#include <charconv>

#include "run/unusable.h"

namespace kvadrix5 {

namespace {

// A step number as written, or the refusal of a text that is none.
StepCheck stepNumber(std::string_view text, std::string_view list) {
  int step = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), step);
  // Digits must fill the whole text: in "1-2-3" the tail "2-3" parses as 2 but stops at the dash,
  // so it is refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return {-1, {}, "the step list '" + std::string(list) + "' is not numbers and ranges such as 0,2-4,7-"};
  }
  return {step, std::string(text), {}};
}

}  // namespace

StepList readStepList(std::string_view list) {
  StepList read;
  if (list == "all") {
    read.ranges.push_back({0, -1});
    return read;
  }
  // Each check in turn; the list is read no further after a refusal.
  const auto checked = [&](StepCheck check) {
    // Looked at before the move, which may empty the check's strings.
    const bool refused = !check.refusal.empty();
    read.checks.push_back(std::move(check));
    return !refused;
  };
  std::string_view rest = list;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    // The first dash splits the item. "7-" gives 7 and an empty tail, so last stays -1; "-3" gives
    // an empty first number, which is refused.
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      const StepCheck step = stepNumber(item, list);
      if (!checked(step)) return read;
      read.ranges.push_back({step.step, step.step});
    } else {
      const StepCheck first = stepNumber(item.substr(0, dash), list);
      if (!checked(first)) return read;
      const std::string_view tail = item.substr(dash + 1);
      int last = -1;
      if (!tail.empty()) {
        const StepCheck end = stepNumber(tail, list);
        if (!checked(end)) return read;
        last = end.step;
        // Tested after both ends are queued, so "5-2" on a run of three steps is refused for its
        // missing step 5, not for running backwards.
        if (last < first.step) {
          checked({-1, {}, "the range " + std::string(item) + " in the step list runs backwards"});
          return read;
        }
      }
      read.ranges.push_back({first.step, last});
    }
    // A trailing comma leaves an empty rest, which comes round once more as an empty item and is
    // refused; so is an empty list.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return read;
}

bool stepListHolds(const StepList& list, int knownUpTo, bool ended) {
  for (const StepCheck& check : list.checks) {
    if (!check.refusal.empty()) raiseUnusable(check.refusal);
    if (check.step <= knownUpTo) continue;
    // Waiting stops at this check, even if a later one holds a refusal: "5,x" with steps known up
    // to 2 gives false, and the order of messages stays that of the list.
    if (!ended) return false;
    raiseUnusable("there is no step " + check.text + ": the run has steps 0 to " + std::to_string(knownUpTo));
  }
  return true;
}

std::vector<int> parseStepList(std::string_view list, int lastStep) {
  const StepList read = readStepList(list);
  // Must come before the expansion, which relies on first and last being within the run. With
  // `ended` true this either raises or returns true, so the result is not needed.
  stepListHolds(read, lastStep, true);
  std::vector<int> steps;
  for (const StepRange& range : read.ranges) {
    const int last = range.last < 0 ? lastStep : range.last;
    // Nothing is sorted or merged: "1,0-1" gives 1, 0, 1.
    for (int step = range.first; step <= last; ++step) steps.push_back(step);
  }
  return steps;
}

std::vector<ShownTableau> shownTableaux(const RunRecord& run, const std::vector<int>& steps) {
  std::vector<ShownTableau> shown;
  const std::size_t stepCount = run.steps.size();
  for (const int step : steps) {
    const auto k = static_cast<std::size_t>(step);
    ShownTableau one;
    one.step = step;
    // Step k's tableau is stored at index k - 1 and the pivot that follows it at k. In a run of
    // two steps, step 1 takes steps[0] and is marked with the pivot of steps[1]; step 2 has no
    // next pivot. Steps outside 0 to stepCount must not get here.
    one.tableau = step == 0 ? &run.entered : &run.steps[k - 1].after;
    one.pivot = step == 0 ? nullptr : &run.steps[k - 1].pivot;
    one.nextPivot = k < stepCount ? &run.steps[k].pivot : nullptr;
    shown.push_back(one);
  }
  return shown;
}

std::string captionOf(const ShownTableau& shown, Language language) {
  const bool hungarian = language == Language::Hungarian;
  // A null pivot stands for step 0, as shownTableaux sets it.
  if (shown.pivot == nullptr) return hungarian ? "A megadott táblázat" : "Entered tableau";
  const std::string pivot =
      "(" + std::to_string(shown.pivot->row) + ", " + std::to_string(shown.pivot->column) + ")";
  const std::string step = std::to_string(shown.step);
  if (hungarian) return "A(z) " + step + ". módosítás után: föelem " + pivot;
  return "After step " + step + ": pivot " + pivot;
}

bool isMarked(const ShownTableau& shown, int row, int column) {
  return shown.nextPivot != nullptr && shown.nextPivot->row == row && shown.nextPivot->column == column;
}

}  // namespace kvadrix5
