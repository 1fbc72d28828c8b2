// The answers of one run, filled once in the order of the questions.
#pragma once

#include <string>

#include "core/tableau.h"

namespace kvadrix5 {

enum class DisplayMode { Values, Pattern };

struct RunOptions {
  bool printerWanted = false;
  bool transcriptOn = false;
  std::string transcriptFileName;  // at most 50 characters, as typed
  std::string comment;             // at most 200 characters, as typed
  bool dataFromFile = false;
  std::string dataFileName;        // at most 50 characters; empty for keyboard entry
  ArithmeticMode arithmeticMode = ArithmeticMode::Rational;
  DisplayMode displayMode = DisplayMode::Values;
};

}  // namespace kvadrix5
