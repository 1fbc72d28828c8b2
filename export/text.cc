// The text format: the transcript itself, or what a transcript of a
// recorded run holds, in UTF-8.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/big_integer.h"
#include "core/tableau.h"
#include "export/formats.h"
#include "output/transcript.h"
#include "text/cp852.h"

namespace kvadrix5 {

namespace {

// The dialog's labels are padded to three characters on the left.
std::string paddedLabel(const std::string& label) {
  return std::string(label.size() < 3 ? 3 - label.size() : 0, ' ') + label;
}

Tableau tableauOf(const RecordedTableau& recorded) {
  Tableau tableau;
  resetTableau(tableau);
  tableau.rowCount = recorded.rowCount;
  tableau.columnCount = recorded.columnCount;
  for (int i = 1; i <= recorded.rowCount; ++i) {
    tableau.rowLabels[i] = paddedLabel(recorded.rowLabels[static_cast<std::size_t>(i - 1)]);
    for (int j = 1; j <= recorded.columnCount; ++j) {
      const RecordedCell& cell = recorded.at(i, j);
      tableau.decimalCells[i][j] = cell.decimal;
      // A tableau's cells hold integers of any size: the reduced fraction
      // as the record has it.
      tableau.numerators[i][j] = integerOf(cell.numerator);
      tableau.denominators[i][j] = integerOf(cell.denominator);
    }
  }
  for (int j = 1; j <= recorded.columnCount; ++j) {
    tableau.columnLabels[j] = paddedLabel(recorded.columnLabels[static_cast<std::size_t>(j - 1)]);
  }
  return tableau;
}

}  // namespace

namespace {

// Whether one of the eight bytes of a word is beyond ASCII, or a CR where
// CRs count: the high bits, and a zero byte of the word's difference from
// CRs (found by the borrow into each byte's high bit).
bool holdsLetterOrCr(std::uint64_t word, bool crs) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const std::uint64_t fromCr = word ^ (kOnes * '\r');
  const std::uint64_t cr = crs ? (fromCr - kOnes) & ~fromCr : 0;
  return ((cr | word) & kHighs) != 0;
}

}  // namespace

// ASCII stands for itself in both, and no letter's UTF-8 holds a CR or an
// LF: the runs of ASCII between letters and line ends are copied whole,
// passed over eight bytes at a time.
std::string transcriptAsUtf8(std::string_view transcript, bool crlf) {
  std::string utf8;
  utf8.reserve(transcript.size() + transcript.size() / 8);
  std::size_t copied = 0;
  for (std::size_t i = 0; i < transcript.size(); ++i) {
    std::uint64_t word = 0;
    while (i + sizeof word <= transcript.size() &&
           (std::memcpy(&word, transcript.data() + i, sizeof word), !holdsLetterOrCr(word, !crlf))) {
      i += sizeof word;
    }
    if (i == transcript.size()) break;
    const auto c = static_cast<unsigned char>(transcript[i]);
    if (c < 0x80 && (c != '\r' || crlf)) continue;
    utf8.append(transcript, copied, i - copied);
    copied = i + 1;
    if (c >= 0x80) {
      appendCp852AsUtf8(utf8, transcript.substr(i, 1));
    } else if (i + 1 == transcript.size() || transcript[i + 1] != '\n') {
      utf8 += '\r';  // a CR that ends no line
    }
  }
  utf8.append(transcript, copied);
  return utf8;
}

std::string transcriptOfEntered(ArithmeticMode arithmetic, const RecordedTableau& entered) {
  return transcriptEnteredText(tableauOf(entered), arithmetic);
}

std::string transcriptOfStep(ArithmeticMode arithmetic, const RecordedStep& step) {
  return transcriptStepText(step.pivot.row, step.pivot.column, tableauOf(step.after), arithmetic);
}

std::string transcriptOfRun(const RunRecord& run) {
  std::string bytes = transcriptOfEntered(run.arithmetic, run.entered);
  for (const RecordedStep& step : run.steps) bytes += transcriptOfStep(run.arithmetic, step);
  return bytes;
}

std::string withCrLf(std::string_view text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace kvadrix5
