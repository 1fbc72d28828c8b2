#include "dialog/entry.h"

#include <optional>
#include <utility>
#include <string>

#include "dialog/question.h"
#include "os/os.h"
#include "output/number_text.h"
#include "read/data_file.h"
#include "text/dialog_texts.h"

namespace kvadrix5 {

namespace {

ArithmeticMode askArithmetic(DialogIo& io) {
  writeLine(io.screen);
  writeLine(io.screen);
  writeText(io.screen, kArithmeticPrompt);
  os::tellFrontEnd("asks arithmetic");
  return readTypedAnswer(io) == 't' ? ArithmeticMode::Decimal : ArithmeticMode::Rational;
}

// A count prompt ends with the limit.
void writeCountPrompt(TextSink& screen, std::string_view text) {
  writeText(screen, text);
  writeText(screen, integerText(kMaxDim));
  writeText(screen, kCountPromptEnd);
  os::tellFrontEnd(text == kRowCountPrompt ? "asks row-count" : "asks column-count");
}

// The block has room for kMaxDim rows and columns: a larger count is asked
// for again, and so is a typo at a keyboard. A count below 1 would leave no
// cell to pivot on: a person is asked again, an answer file keeps it. The
// data typed after an empty data file name have no prompt.
std::int32_t askCount(DialogIo& io, std::optional<std::string_view> prompt) {
  return askUntilAnswered(io, [&](Question& question) -> std::optional<std::int32_t> {
    if (prompt) writeCountPrompt(io.screen, *prompt);
    const std::optional<std::int32_t> count = readTypedInteger(question);
    if (!count) return std::nullopt;
    skipLine(io.input);
    if (*count > kMaxDim) return refuse(question, kTooMany);
    if (*count < 1 && io.keyboard) return refuse(question, kTooFew);
    return count;
  });
}

// A count the block cannot hold refuses the file; so does one below 1 for
// a person, who can name another file. Elsewhere a count below 1 is kept.
std::optional<std::int32_t> readFileCount(DataFile& file) {
  const std::optional<std::int32_t> count = readFileInteger(file);
  if (!count) return std::nullopt;
  skipLine(file.source);
  if (*count > kMaxDim || (*count < 1 && file.question.io.keyboard)) {
    return refuseFile(file, Failure{FailureKind::Range, "Dimension out of range", FailureSite::DataFileCount});
  }
  return count;
}

void writeCellPrompt(TextSink& screen, int i, int j) {
  writeText(screen, kCellPromptStart);
  writeText(screen, integerText(i, 2));
  writeText(screen, kCellPromptBetween);
  writeText(screen, integerText(j, 2));
  writeText(screen, kCellPromptEnd);
  os::tellFrontEnd("asks cell " + std::to_string(i) + " " + std::to_string(j));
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

// The data file's items (read/data_file.h) into the tableau, whichever way
// they are read: count and value read one item each, count with the rest of
// its line; the rest of the line is skipped after each row. Each value is
// kept in both arithmetics, the one not chosen reset afterwards.
template <typename Count, typename Value>
struct TableauItems {
  ByteSource& source;
  Tableau& tableau;
  Count readCount;
  Value readValue;

  std::optional<std::int32_t> count(DataCount) { return readCount(); }
  void counts(std::int32_t rows, std::int32_t columns) {
    tableau.rowCount = rows;
    tableau.columnCount = columns;
  }
  bool beginRow(int) { return true; }
  bool value(int i, int j) {
    std::optional<DataValue> cell = readValue();
    if (!cell) return false;
    tableau.decimalCells[i][j] = cell->decimal;
    tableau.numerators[i][j] = std::move(cell->numerator);
    tableau.denominators[i][j] = std::move(cell->denominator);
    return true;
  }
  void endRow(int) { skipLine(source); }
};

// False as soon as an item gives nothing: the data are refused.
template <typename Count, typename Value>
bool readTableauItems(ByteSource& source, Tableau& tableau, Count count, Value value) {
  TableauItems<Count, Value> items{source, tableau, count, value};
  return readDataItems(items);
}

// The data typed at a keyboard after an empty name: each item is asked for
// again, without a prompt, until it is one the tableau can take.
void readTypedData(DialogIo& io, Tableau& tableau) {
  const auto count = [&] { return std::optional{askCount(io, std::nullopt)}; };
  const auto value = [&] { return std::optional{askUntilAnswered(io, readTypedValue)}; };
  readTableauItems(io.input, tableau, count, value);
}

// Reads the row count, the column count and the rows of values into
// the tableau; false when the file is refused, and its name is asked again.
// An empty name reads the console itself; a named file is opened here and
// closed after the last row (a refusal or a failure closes it as the source
// goes).
bool readDataFile(Question& question, const std::string& fileName, Tableau& tableau) {
  DialogIo& io = question.io;
  if (fileName.empty() && io.keyboard) {
    readTypedData(io, tableau);
    return true;
  }
  ByteSource file;
  if (!fileName.empty()) {
    std::optional<OpenedFile> record = openedAsTheRunRecord(io, fileName, FailureSite::OpenForReading);
    const std::optional<os::Handle> handle =
        openedAsNamed(question, record ? *std::move(record) : openForReading(*io.streams, fileName));
    if (!handle) return false;
    file = fileSource(*io.streams, *handle);
  }
  DataFile data{question, fileName.empty() ? io.input : file, fileName};
  const auto count = [&] { return readFileCount(data); };
  const auto value = [&] { return readFileValue(data); };
  if (!readTableauItems(data.source, tableau, count, value)) return false;
  closeSource(file);
  return true;
}

// A refused file leaves nothing behind: the next one starts from an empty
// tableau, whose cells outside its block must be zero.
void emptyTableau(Tableau& tableau) {
  resetTableau(tableau);
  tableau.rowCount = 0;
  tableau.columnCount = 0;
}

void enterFromFile(DialogIo& io, Tableau& tableau, RunOptions& options) {
  options.dataFileName = askUntilAnswered(io, [&](Question& question) -> std::optional<std::string> {
    writeText(io.screen, kFileNamePrompt);
    os::tellFrontEnd("asks data-file-name");
    std::optional<std::string> name = readTypedFileName(question);
    if (!name) return std::nullopt;
    if (readDataFile(question, *name, tableau)) return *name;
    emptyTableau(tableau);
    return std::nullopt;
  });
  options.arithmeticMode = askArithmetic(io);
  // A Decimal run keeps no fractions; a Rational one keeps the file's
  // doubles, which nothing reads.
  if (options.arithmeticMode == ArithmeticMode::Decimal) {
    for (int i = 1; i <= shownCount(tableau.rowCount); ++i) {
      for (int j = 1; j <= shownCount(tableau.columnCount); ++j) {
        tableau.numerators[i][j] = 0;
        tableau.denominators[i][j] = 1;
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
  os::tellFrontEnd("asks data-from-file");
  const int answer = readTypedAnswer(io);
  options.dataFromFile = answer == 'i' || answer == 'I';
  if (options.dataFromFile) {
    enterFromFile(io, tableau, options);
  } else {
    enterFromKeyboard(io, tableau, options);
  }
  writeLine(io.screen);
}

}  // namespace kvadrix5
