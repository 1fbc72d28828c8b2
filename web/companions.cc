// kvadrix5-export, kvadrix5-check and kvadrix5-assist for the page: a module of their own
// beside the program's (which may be waiting inside a read, where it must
// not be called), with the companions' own command lines, readers, formats
// and check. The page passes the arguments it would give on a command line
// and the run's record as text; each call answers with one JSON object:
//   kvadrix5Export  {"status":0,"text":...}, or {"status":2,"message":...}
//   kvadrix5Check   {"status":0 or 1,"report":...,"differing":[[row,column],...]}, or status 2
//   kvadrix5Assist  {"status":0,"text":...} (the text or the --json object), or status 2
//   kvadrix5Values  the cells' texts of a tableau, for the page's tables
//   kvadrix5DecimalValues  the same for a decimal run's cells given as doubles
//                   (not JSON: one line a cell, see below)
// The texts are kept until the next call.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "assist/assist.h"
#include "assist/assist_command_line.h"
#include "check/check.h"
#include "check/check_command_line.h"
#include "export/export_command_line.h"
#include "export/exporter.h"
#include "run/record_reader.h"
#include "run/run_input.h"
#include "run/student_tableau.h"
#include "run/unusable.h"
#include "run/value_text.h"

namespace kvadrix5 {
namespace {

using Json = nlohmann::json;

std::string answer;

const char* answered(const Json& json) {
  answer = json.dump();
  return answer.c_str();
}

std::vector<std::string> argumentsOf(const char* argumentsJson) {
  return Json::parse(argumentsJson).get<std::vector<std::string>>();
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& arguments) {
  return {arguments.begin(), arguments.end()};
}

const char* refused(const CommandReply& reply) {
  return answered({{"status", reply.exitStatus}, {"message", reply.text}});
}

const char* unusable(const UnusableInput& input) { return answered({{"status", 2}, {"message", input.message}}); }

Json valueJson(const ValueText& value) {
  static constexpr const char* kForms[] = {"digits", "fraction", "scientific"};
  return {{"negative", value.negative}, {"form", kForms[static_cast<int>(value.form)]},
          {"digits", value.digits}, {"denominator", value.denominator}, {"exponent", value.exponent}};
}

}  // namespace
}  // namespace kvadrix5

using namespace kvadrix5;

extern "C" {

// arguments: a JSON array of kvadrix5-export's options (no file).
EMSCRIPTEN_KEEPALIVE const char* kvadrix5Export(const char* argumentsJson, const char* record) {
  const std::vector<std::string> arguments = argumentsOf(argumentsJson);
  const ExportCommand command = parseExportCommandLine(viewsOf(arguments));
  if (!command.run) return refused(command.reply);
  try {
    // The program's own path: the run read as it is exported.
    RunStream stream = RunStream::ofBytes(record);
    std::string text;
    exportStream(stream, command.options, [&](std::string_view piece) { text += piece; });
    return answered({{"status", 0}, {"text", text}});
  } catch (const UnusableInput& input) {
    return unusable(input);
  }
}

// arguments: a JSON array of kvadrix5-check's arguments, FILE and MINE
// standing for the record and the student's text given here.
EMSCRIPTEN_KEEPALIVE const char* kvadrix5Check(const char* argumentsJson, const char* record, const char* mine) {
  const std::vector<std::string> arguments = argumentsOf(argumentsJson);
  const CheckCommand command = parseCheckCommandLine(viewsOf(arguments));
  if (!command.run) return refused(command.reply);
  try {
    const RunRecord run = readRunInput(record).run;
    const CheckOutcome outcome = checkStep(run, command.step, readStudentTableau(mine, run.arithmetic), command.options);
    Json differing = Json::array();
    for (const CheckedCell& cell : outcome.differing) differing.push_back({cell.row, cell.column});
    return answered({{"status", outcome.agrees ? 0 : 1}, {"report", outcome.report}, {"differing", differing}});
  } catch (const UnusableInput& input) {
    return unusable(input);
  }
}

// arguments: a JSON array of kvadrix5-assist's arguments, RUN standing for
// the record given here.
EMSCRIPTEN_KEEPALIVE const char* kvadrix5Assist(const char* argumentsJson, const char* record) {
  const std::vector<std::string> arguments = argumentsOf(argumentsJson);
  const AssistCommand command = parseAssistCommandLine(viewsOf(arguments));
  if (!command.run) return refused(command.reply);
  try {
    const RunRecord run = readRunInput(record).run;
    const int step = command.step ? *command.step : static_cast<int>(run.steps.size());
    const AssistReport report = assist(run, step, command.options);
    return answered({{"status", 0},
                     {"text", command.json ? reportJson(report) : reportText(report, command.options)}});
  } catch (const UnusableInput& input) {
    return unusable(input);
  }
}

// cells: a record line's "cells" as written (rows of numbers, or of
// [numerator, denominator], integers of any length read exactly); the texts
// of each, rounded to the decimals as the exporters round them.
EMSCRIPTEN_KEEPALIVE const char* kvadrix5Values(const char* arithmetic, const char* cells, int decimals) {
  const ArithmeticMode mode = std::string_view(arithmetic) == "rational" ? ArithmeticMode::Rational
                                                                          : ArithmeticMode::Decimal;
  Json rows = Json::array();
  try {
    for (const std::vector<RecordedCell>& row : readRecordCells(cells, mode)) {
      Json texts = Json::array();
      for (const RecordedCell& cell : row) texts.push_back(valueJson(valueText(mode, cell, decimals)));
      rows.push_back(texts);
    }
  } catch (const UnusableInput& input) {
    return unusable(input);
  }
  return answered(rows);
}

// cells: count doubles, a decimal run's cells row by row as its record holds
// them (a reader of the record's shortest texts has each exactly); the
// texts of kvadrix5Values, rounded the same way, one line a cell: the sign
// ('-' or '+'), the form ('d' digits, 's' scientific), the digits, and for
// the scientific form a space and the exponent. The page's tables ask for
// 900 of them at a time: no JSON value a cell, whose building and freeing
// cost forty times the rounding in WebAssembly.
EMSCRIPTEN_KEEPALIVE const char* kvadrix5DecimalValues(const double* cells, int count, int decimals) {
  answer.clear();
  RecordedCell cell;
  for (int i = 0; i < count; ++i) {
    cell.decimal = cells[i];
    const ValueText value = valueText(ArithmeticMode::Decimal, cell, decimals);
    answer += value.negative ? '-' : '+';
    answer += value.form == ValueForm::Scientific ? 's' : 'd';
    answer += value.digits;
    if (value.form == ValueForm::Scientific) {
      answer += ' ';
      answer += std::to_string(value.exponent);
    }
    answer += '\n';
  }
  return answer.c_str();
}

}  // extern "C"
