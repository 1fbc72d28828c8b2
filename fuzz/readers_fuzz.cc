// The libFuzzer harness over the companions' readers: the first byte picks
// a run file (a record or a transcript, either form) or a student's tableau
// (decimal or rational), the rest is its text. Every input is read or
// refused with UnusableInput, never anything else; what is read keeps the
// model's shape; a record read back is written by the record writer and
// read again to the same run; a check's report says "agree" exactly when
// the outcome agrees. The run is read as the companions read it, through
// the stream, and must be what the whole-text readers read of the same
// bytes, a record's lines read the quicker way where they may be and the
// general way alone.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "run/record_reader.h"
#include "run/run_input.h"
#include "run/student_tableau.h"
#include "run/unusable.h"
#include "record/record_line.h"
#include "record/transcript_reader.h"

namespace {

using namespace kvadrix5;

void require(bool holds) {
  if (!holds) std::abort();
}

void requireShape(const RecordedTableau& tableau) {
  require(tableau.rowCount >= 0 && tableau.rowCount <= kMaxDim);
  require(tableau.columnCount >= 0 && tableau.columnCount <= kMaxDim);
  require(tableau.rowLabels.size() == static_cast<std::size_t>(tableau.rowCount));
  require(tableau.columnLabels.size() == static_cast<std::size_t>(tableau.columnCount));
  require(tableau.cells.size() == static_cast<std::size_t>(tableau.rowCount * tableau.columnCount));
  for (const RecordedCell& cell : tableau.cells) require(cell.denominator >= 1);
}

// A refusal is one line, its quoted input escaped.
void requireMessage(const UnusableInput& unusable) {
  for (const char c : unusable.message) require(c != '\n' && c != '\r' && c != '\x1b');
}

// The labels the dialog makes, which the record writer writes without
// escapes; a record may hold any visible ASCII.
bool labelsAreLettersAndDigits(const RunRecord& run) {
  const auto plain = [](const std::vector<std::string>& labels) {
    for (const std::string& label : labels) {
      for (const char c : label) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
      }
    }
    return true;
  };
  if (!plain(run.entered.rowLabels) || !plain(run.entered.columnLabels)) return false;
  for (const RecordedStep& step : run.steps) {
    if (!plain(step.after.rowLabels) || !plain({step.pivot.rowLabel, step.pivot.columnLabel})) return false;
  }
  return true;
}

void readRun(std::string_view text) {
  RunInput input;
  try {
    input = readRunInput(std::string(text));
  } catch (const UnusableInput& unusable) {
    requireMessage(unusable);
    return;
  }
  requireShape(input.run.entered);
  for (const RecordedStep& step : input.run.steps) requireShape(step.after);
  if (input.transcript.empty()) {
    try {
      const RecordReading whole = readRunRecord(text);
      require(whole.run == input.run && whole.stoppedAt == input.stoppedAt);
      const RecordReading general = readRunRecord(text, RecordLineReading::GeneralOnly);
      require(general.run == input.run && general.stoppedAt == input.stoppedAt);
    } catch (const UnusableInput&) {
      require(false);
    }
  } else {
    const TranscriptReading whole = readTranscript(input.transcript);
    require(whole.record == input.run && whole.error == input.stoppedAt);
  }
  if (!input.transcript.empty() || !labelsAreLettersAndDigits(input.run)) return;
  const std::string rewritten = recordText(input.run);
  const RecordReading again = readRunRecord(rewritten);
  require(again.stoppedAt.empty());
  require(again.run == input.run);
}

// A small run to check against: 2 x 2, one step.
RunRecord smallRun(ArithmeticMode arithmetic) {
  RunRecord run;
  run.arithmetic = arithmetic;
  const auto tableau = [](std::vector<std::string> rows, std::vector<RecordedCell> cells) {
    RecordedTableau t;
    t.rowCount = 2;
    t.columnCount = 2;
    t.rowLabels = std::move(rows);
    t.columnLabels = {"A1", "A2"};
    t.cells = std::move(cells);
    return t;
  };
  const auto cell = [&](double decimal, int numerator, int denominator) {
    RecordedCell c = arithmetic == ArithmeticMode::Decimal ? RecordedCell{} : recordedFraction(numerator, denominator);
    c.decimal = decimal;
    return c;
  };
  run.entered = tableau({"e1", "e2"}, {cell(2, 2, 1), cell(1, 1, 1), cell(1, 1, 1), cell(0.5, 1, 2)});
  run.steps.push_back({{1, 1, "e1", "A1"},
                       tableau({"A1", "e2"}, {cell(0.5, 1, 2), cell(0.5, 1, 2), cell(-0.5, -1, 2), cell(0, 0, 1)})});
  return run;
}

void checkMine(std::string_view text, ArithmeticMode arithmetic, bool anyOrder) {
  static const RunRecord decimal = smallRun(ArithmeticMode::Decimal);
  static const RunRecord rational = smallRun(ArithmeticMode::Rational);
  const RunRecord& run = arithmetic == ArithmeticMode::Decimal ? decimal : rational;
  try {
    const StudentTableau mine = readStudentTableau(text, arithmetic);
    CheckOptions options;
    options.anyRowOrder = anyOrder;
    const CheckOutcome outcome = checkStep(run, 1, mine, options);
    require(outcome.report.ends_with("\n"));
    require(outcome.agrees == outcome.report.starts_with("all "));
    require(!outcome.agrees || outcome.differing.empty());
  } catch (const UnusableInput& unusable) {
    requireMessage(unusable);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      readRun(text);
      break;
    case 1:
      checkMine(text, ArithmeticMode::Decimal, (data[0] & 4) != 0);
      break;
    case 2:
      checkMine(text, ArithmeticMode::Rational, (data[0] & 4) != 0);
      break;
  }
  return 0;
}
