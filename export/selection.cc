#include "export/selection.h"

#include <charconv>
#include <numeric>

#include "run/unusable.h"

namespace kvadrix5 {

namespace {

int stepNumber(std::string_view text, int lastStep, std::string_view list) {
  int step = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), step);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    raiseUnusable("the step list '" + std::string(list) + "' is not numbers and ranges such as 0,2-4,7-");
  }
  if (step > lastStep) {
    raiseUnusable("there is no step " + std::string(text) + ": the run has steps 0 to " + std::to_string(lastStep));
  }
  return step;
}

}  // namespace

std::vector<int> parseStepList(std::string_view list, int lastStep) {
  std::vector<int> steps;
  if (list == "all") {
    steps.resize(static_cast<std::size_t>(lastStep) + 1);
    std::iota(steps.begin(), steps.end(), 0);
    return steps;
  }
  std::string_view rest = list;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      steps.push_back(stepNumber(item, lastStep, list));
    } else {
      const int first = stepNumber(item.substr(0, dash), lastStep, list);
      const std::string_view tail = item.substr(dash + 1);
      const int last = tail.empty() ? lastStep : stepNumber(tail, lastStep, list);
      if (last < first) raiseUnusable("the range " + std::string(item) + " in the step list runs backwards");
      for (int step = first; step <= last; ++step) steps.push_back(step);
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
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
    one.tableau = step == 0 ? &run.entered : &run.steps[k - 1].after;
    one.pivot = step == 0 ? nullptr : &run.steps[k - 1].pivot;
    one.nextPivot = k < stepCount ? &run.steps[k].pivot : nullptr;
    shown.push_back(one);
  }
  return shown;
}

std::string captionOf(const ShownTableau& shown) {
  if (shown.pivot == nullptr) return "Entered tableau";
  return "After step " + std::to_string(shown.step) + ": pivot (" + std::to_string(shown.pivot->row) + ", " +
         std::to_string(shown.pivot->column) + ")";
}

bool isMarked(const ShownTableau& shown, int row, int column) {
  return shown.nextPivot != nullptr && shown.nextPivot->row == row && shown.nextPivot->column == column;
}

}  // namespace kvadrix5
