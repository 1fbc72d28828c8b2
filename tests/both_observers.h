// An observer that tells two others of every tableau, for the tests and
// the fuzzer that keep the record file and the run in memory side by side.
#pragma once

#include "record/run_record.h"

namespace kvadrix5::testing {

struct BothObservers final : RunObserver {
  RunObserver& first;
  RunObserver& second;
  BothObservers(RunObserver& a, RunObserver& b) : first(a), second(b) {}

  void enteredTableau(ArithmeticMode mode, const Tableau& tableau) override {
    first.enteredTableau(mode, tableau);
    second.enteredTableau(mode, tableau);
  }
  void stepTaken(const RecordedPivot& pivot, const Tableau& after) override {
    first.stepTaken(pivot, after);
    second.stepTaken(pivot, after);
  }
};

}  // namespace kvadrix5::testing
