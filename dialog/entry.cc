#include "dialog/entry.h"

#include <limits>
#include <optional>
#include <string>

#include "core/extended.h"
#include "dialog/question.h"
#include "output/number_text.h"
#include "text/dialog_texts.h"

namespace kvadrix5 {

namespace {

ArithmeticMode askArithmetic(DialogIo& io) {
  writeLine(io.screen);
  writeLine(io.screen);
  writeText(io.screen, kArithmeticPrompt);
  return readAnswer(io.input) == 't' ? ArithmeticMode::Decimal : ArithmeticMode::Rational;
}

// A count prompt ends with the limit.
void writeCountPrompt(TextSink& screen, std::string_view text) {
  writeText(screen, text);
  writeText(screen, integerText(kMaxDim));
  writeText(screen, kCountPromptEnd);
}

// The block has room for kMaxDim rows and columns: a larger count is asked
// for again, and so is a typo at a keyboard.
std::int32_t askCount(DialogIo& io, std::string_view prompt) {
  return askUntilAnswered(io, [&](Question& question) -> std::optional<std::int32_t> {
    writeCountPrompt(io.screen, prompt);
    const std::optional<std::int32_t> count = readTypedInteger(question);
    if (!count) return std::nullopt;
    skipLine(io.input);
    if (*count > kMaxDim) return refuse(question, kTooMany);
    return count;
  });
}

// The file has no way to ask again, so a count the block cannot hold ends the run.
std::int32_t readFileCount(ByteSource& source) {
  const std::int32_t count = readIntegerItem(source);
  skipLine(source);
  if (count > kMaxDim) raiseFailure(FailureKind::Range, "Dimension out of range", FailureSite::DataFileCount);
  return count;
}

void writeCellPrompt(TextSink& screen, int i, int j) {
  writeText(screen, kCellPromptStart);
  writeText(screen, integerText(i, 2));
  writeText(screen, kCellPromptBetween);
  writeText(screen, integerText(j, 2));
  writeText(screen, kCellPromptEnd);
}

// A file value rounded to the nearest integer, ties to even. Beyond 32 bits
// the value cannot be a numerator: it is refused rather than cut to its low
// bits.
std::int32_t numeratorOf(double value) {
  const std::int64_t rounded = roundToInt64(value);
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    raiseFailure(FailureKind::ArithmeticOverflow, "Arithmetic overflow", FailureSite::DataFileNumerator);
  }
  return static_cast<std::int32_t>(rounded);
}

void enterDecimalCell(DialogIo& io, Tableau& tableau, int i, int j) {
  tableau.decimalCells[i][j] = askUntilAnswered(io, [&](Question& question) {
    writeCellPrompt(io.screen, i, j);
    return readTypedReal(question);
  });
  skipLine(io.input);
}

void enterDecimalCells(DialogIo& io, Tableau& tableau) {
  for (int i = 1; i <= tableau.rowCount; ++i) {
    for (int j = 1; j <= tableau.columnCount; ++j) {
      enterDecimalCell(io, tableau, i, j);
    }
    writeLine(io.screen);
  }
}

// Both integers of the cell are asked again after a typo in either, and
// after a zero denominator.
void enterRationalCell(DialogIo& io, Tableau& tableau, int i, int j) {
  const TypedFraction cell = askUntilAnswered(io, [&](Question& question) -> std::optional<TypedFraction> {
    writeCellPrompt(io.screen, i, j);
    const std::optional<TypedFraction> fraction = readTypedFraction(question);
    if (!fraction) return std::nullopt;
    skipLine(io.input);
    // Once the input has ended every denominator reads 0: asking again
    // could never end.
    if (fraction->denominator == 0) return refuse(question, kZeroDenominator, FailureSite::DenominatorAtEnd);
    return fraction;
  });
  tableau.numerators[i][j] = cell.numerator;
  tableau.denominators[i][j] = cell.denominator;
}

void enterRationalCells(DialogIo& io, Tableau& tableau) {
  writeLine(io.screen, kFractionHint);
  for (int i = 1; i <= tableau.rowCount; ++i) {
    for (int j = 1; j <= tableau.columnCount; ++j) enterRationalCell(io, tableau, i, j);
    writeLine(io.screen);
  }
}

// Reads the row count, the column count and the rows of real values into the
// tableau. An empty name reads the console itself; a named file is opened
// here and closed after the last row (a failure closes it as the source goes).
void readDataFile(DialogIo& io, const std::string& fileName, Tableau& tableau) {
  ByteSource file = fileName.empty() ? ByteSource{} : openDataFile(io, fileName);
  ByteSource& source = fileName.empty() ? io.input : file;

  tableau.rowCount = readFileCount(source);
  tableau.columnCount = readFileCount(source);
  for (int i = 1; i <= tableau.rowCount; ++i) {
    if (tableau.columnCount <= 0) break;
    for (int j = 1; j <= tableau.columnCount; ++j) tableau.decimalCells[i][j] = readRealItem(source);
    skipLine(source);
  }
  closeSource(file);
}

void enterFromFile(DialogIo& io, Tableau& tableau, RunOptions& options) {
  writeText(io.screen, kFileNamePrompt);
  options.dataFileName = readTextLine(io.input, kFileNameLength);
  readDataFile(io, options.dataFileName, tableau);
  options.arithmeticMode = askArithmetic(io);
  if (options.arithmeticMode == ArithmeticMode::Rational) {
    for (int i = 1; i <= tableau.rowCount; ++i) {
      for (int j = 1; j <= tableau.columnCount; ++j) {
        tableau.numerators[i][j] = numeratorOf(tableau.decimalCells[i][j]);
      }
    }
  }
}

void enterFromKeyboard(DialogIo& io, Tableau& tableau, RunOptions& options) {
  writeLine(io.screen);
  writeLine(io.screen);
  tableau.rowCount = askCount(io, kRowCountPrompt);
  tableau.columnCount = askCount(io, kColumnCountPrompt);
  options.arithmeticMode = askArithmetic(io);
  writeLine(io.screen);
  writeLine(io.screen, kCellsHeading);
  if (options.arithmeticMode == ArithmeticMode::Decimal) {
    enterDecimalCells(io, tableau);
  } else {
    enterRationalCells(io, tableau);
  }
}

}  // namespace

void enterTableau(DialogIo& io, Tableau& tableau, RunOptions& options) {
  options.dataFileName.clear();
  writeLine(io.screen);
  writeText(io.screen, kSourcePrompt);
  const int answer = readAnswer(io.input);
  options.dataFromFile = answer == 'i' || answer == 'I';
  if (options.dataFromFile) {
    enterFromFile(io, tableau, options);
  } else {
    enterFromKeyboard(io, tableau, options);
  }
  writeLine(io.screen);
}

}  // namespace kvadrix5
