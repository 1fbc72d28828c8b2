// The assistant's report written out: as text for a reader, and as the one
// JSON object (nlohmann/json, keys in the documented order) for tools.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "assist/assist.h"
#include "record/record_line.h"
#include "run/unusable.h"
#include "run/value_text.h"

namespace kvadrix5 {

namespace {

using Json = nlohmann::ordered_json;

// A whole rational prints without its denominator: 4/1 gives "4", while -3/2 stays "-3/2". Only
// the field that belongs to the arithmetic is read, so the other one need not be meaningful.
std::string valueText(ArithmeticMode arithmetic, const AssistValue& value) {
  if (arithmetic == ArithmeticMode::Decimal) return shortestDoubleText(value.decimal);
  const auto& x = value.exact;
  if (denominator(x) == 1) return numerator(x).str();
  return numerator(x).str() + "/" + denominator(x).str();
}

// The record's cell form: a double, or [numerator, denominator] in lowest
// terms. The form holds 64-bit integers; a larger one cannot be written in
// it and is refused rather than rounded.
Json valueJson(ArithmeticMode arithmetic, const AssistValue& value) {
  if (arithmetic == ArithmeticMode::Decimal) return value.decimal;
  const auto& x = value.exact;
  using Integer = boost::multiprecision::cpp_int;
  const Integer low = std::numeric_limits<std::int64_t>::min();
  const Integer high = std::numeric_limits<std::int64_t>::max();
  const Integer n = numerator(x);
  const Integer d = denominator(x);
  // Compared as cpp_int, before the casts below narrow the values. The denominator needs no lower
  // bound, since a rational in lowest terms carries its sign in the numerator. With n =
  // 9223372036854775807 the value still fits; one more is refused.
  if (n < low || n > high || d > high) {
    // The casts after this block count on raiseUnusable not returning; main catches UnusableInput
    // and turns it into the program's reply.
    raiseUnusable("the value " + n.str() + "/" + d.str() + " is beyond the 64-bit integers of the JSON cell form");
  }
  // A whole number keeps its pair here, unlike in valueText: 4 becomes [4,1], so a reader of
  // rational output meets one form only.
  return Json::array({static_cast<std::int64_t>(n), static_cast<std::int64_t>(d)});
}

Json cellJson(const Cell& cell) { return Json{{"row", cell.row}, {"column", cell.column}}; }

// Keys come out in the order of `values`, because ordered_json keeps insertion order. An empty
// list gives {} and not null. A label that occurred twice would keep its first position and its
// last value.
Json namedJson(ArithmeticMode arithmetic, const std::vector<NamedValue>& values) {
  Json object = Json::object();
  for (const NamedValue& named : values) object[named.label] = valueJson(arithmetic, named.value);
  return object;
}

const char* statusName(LpStatus status) {
  switch (status) {
    case LpStatus::Continue: return "continue";
    case LpStatus::Optimal: return "optimal";
    case LpStatus::Unbounded: return "unbounded";
    case LpStatus::Infeasible: return "infeasible";
  }
  // Reached only by a value outside the four enumerators. The switch has no default, so that a
  // compiler can warn when a new status lacks its word.
  return "";
}

const char* kindName(SystemKind kind) {
  switch (kind) {
    case SystemKind::Unique: return "unique";
    case SystemKind::None: return "none";
    case SystemKind::Family: return "family";
  }
  return "";
}

// These are the words that --rule takes, so a rule named in a report can be typed back on the
// command line.
const char* ruleName(AssistRule rule) {
  switch (rule) {
    case AssistRule::First: return "first";
    case AssistRule::Largest: return "largest";
    case AssistRule::Dantzig: return "dantzig";
    case AssistRule::Bland: return "bland";
  }
  return "";
}

// Collects the text report in `out`, one method per section; the order of the calls is the order
// of the sections. It holds references only, so the report and the options must outlive it.
struct TextWriter {
  const AssistReport& report;
  const AssistOptions& options;
  std::string out;

  std::string value(const AssistValue& v) const { return valueText(report.arithmetic, v); }
  // Rows and columns count from 1 while the label vectors count from 0: place(2, 3) takes
  // rowLabels[1] and columnLabels[2]. A row or column of 0 would index before the start.
  std::string place(int row, int column) const {
    return "(" + std::to_string(row) + ", " + std::to_string(column) + ") " + report.rowLabels[row - 1] + "/" +
           report.columnLabels[column - 1];
  }
  void line(const std::string& text) { out += text + "\n"; }

  // `steps` is the whole run's count, which main stores in the report after reading the rest of
  // the stream; it must be set before the text is made.
  void heading() {
    line("Step " + std::to_string(report.step) + " of " + std::to_string(report.steps) + ", " +
         (report.arithmetic == ArithmeticMode::Rational ? "rational" : "decimal") + " arithmetic, " +
         std::to_string(report.rows) + " × " + std::to_string(report.columns));
  }

  void basisExchange() {
    std::string rows;
    for (const int row : report.eRows) rows += (rows.empty() ? "" : ", ") + report.rowLabels[row - 1];
    line("Rows labelled e: " + (rows.empty() ? std::string("none") : rows));
    std::string where = "columns 1 to " + std::to_string(report.pivotColumns);
    if (!report.pivotColumnsReason.empty()) where += ", " + report.pivotColumnsReason;
    if (report.admissible.empty()) {
      line("Admissible pivots (" + where + "): none");
    } else {
      line("Admissible pivots (" + where + "):");
      for (const Cell& cell : report.admissible) line("  " + place(cell.row, cell.column));
      // Dereferenced without a test: a report that lists admissible pivots must also carry a
      // suggested one.
      const Cell& pick = *report.suggested;
      line(std::string("Rule ") + ruleName(options.rule) + ": pivot " + place(pick.row, pick.column));
    }
    // The reason serves in both cases, in brackets after a known rank and alone in its place, so
    // it has to be filled in either way.
    line("Rank: " + (report.rank ? std::to_string(*report.rank) + " (" + report.rankReason + ")" : report.rankReason));
    if (report.inverse) {
      line("Inverse (" + report.inverseReason + "):");
      // k counts from 0 here, so it indexes columnLabels directly, without the -1 used for the
      // report's row and column numbers. Row k of the inverse is named after column k of the
      // tableau, not after a row.
      for (std::size_t k = 0; k < report.inverse->size(); ++k) {
        std::string row = "  " + report.columnLabels[k] + ":";
        for (const AssistValue& v : (*report.inverse)[k]) row += " " + value(v);
        line(row);
      }
    } else {
      line("Inverse: none, " + report.inverseReason);
    }
    if (report.determinant) {
      line("Determinant: " + value(*report.determinant) + " (" + report.determinantReason + ")");
    } else {
      line("Determinant: none, " + report.determinantReason);
    }
    // Asking and solving are kept apart: without the request no System line appears, and a request
    // that gave no result still prints its reason.
    if (report.systemAsked) system();
  }

  void system() {
    if (!report.system) {
      line("System: " + report.systemReason);
      return;
    }
    const SystemSolution& s = *report.system;
    line(std::string("System: ") + kindName(s.kind) + " (" + report.systemReason + ")");
    if (s.kind == SystemKind::None) return;
    std::string values;
    for (const NamedValue& named : s.solution) values += "  " + named.label + " = " + value(named.value) + "\n";
    out += values;
    // A unique solution is complete with the values above; only a family goes on to its free
    // variables and the dependence on them.
    if (s.kind != SystemKind::Family) return;
    std::string free;
    for (const std::string& label : s.free) free += (free.empty() ? "" : ", ") + label;
    line("Free: " + free);
    line("General solution:");
    for (const SystemSolution::Dependence& d : s.general) {
      std::string text = "  " + d.label + " = " + value(d.constant);
      for (const NamedValue& term : d.terms) {
        // The terms are stored as coefficients on the left-hand side, so their signs turn when
        // they move to the right. With constant 5, a coefficient 2 prints "5 - 2·label" and a
        // coefficient -2 prints "5 + 2·label".
        const bool negative = report.arithmetic == ArithmeticMode::Rational ? term.value.exact < 0
                                                                           : term.value.decimal < 0;
        // The sign is already in the operator, so a copy is made positive. Both fields are
        // changed, which lets value() pick either one by the arithmetic.
        AssistValue magnitude = term.value;
        magnitude.exact = abs(magnitude.exact);
        magnitude.decimal = std::fabs(magnitude.decimal);
        text += (negative ? " + " : " - ") + value(magnitude) + "·" + term.label;
      }
      line(text);
    }
  }

  void linearProgram() {
    const LpReport& lp = *report.lp;
    line(std::string(options.sense == Sense::Maximize ? "Maximize" : "Minimize") + ": objective row " +
         std::to_string(lp.objectiveRow) + " (" + report.rowLabels[lp.objectiveRow - 1] +
         "), right-hand side column " + std::to_string(lp.rhsColumn) + " (" + report.columnLabels[lp.rhsColumn - 1] +
         "), rule " + ruleName(options.rule));
    // An infeasible tableau is told in the order of the dual step, the leaving row first and then
    // the columns that may enter. The other statuses start from the entering column. `leaving`
    // must be set here.
    if (lp.status == LpStatus::Infeasible) {
      line("Row " + std::to_string(*lp.leaving) + " (" + report.rowLabels[*lp.leaving - 1] +
           ") leaves: its right-hand side is negative");
      if (!lp.dualRatios.empty()) {
        line("Dual ratio test in row " + std::to_string(*lp.leaving) + " (|reduced cost / cell|, negative cells):");
        // In dualRatios the member `row` holds a column number, hence the lookup in columnLabels;
        // in `ratios` below it is a real row.
        for (const Ratio& r : lp.dualRatios) {
          line("  column " + std::to_string(r.row) + " (" + report.columnLabels[r.row - 1] + "): " + value(r.ratio));
        }
      }
    } else if (lp.entering) {
      line("Entering column " + std::to_string(*lp.entering) + " (" + report.columnLabels[*lp.entering - 1] + ")");
      if (!lp.ratios.empty()) {
        line("Ratio test in column " + std::to_string(*lp.entering) + " (right-hand side / cell, positive cells):");
        for (const Ratio& r : lp.ratios) {
          line("  row " + std::to_string(r.row) + " (" + report.rowLabels[r.row - 1] + "): " + value(r.ratio));
        }
      }
    }
    // tiedRows likewise holds column numbers when the status is infeasible, so tied entries 2 and
    // 4 read "columns 2, 4" there and "rows 2, 4" otherwise.
    if (lp.tie) {
      std::string tied;
      for (const int k : lp.tiedRows) tied += (tied.empty() ? "" : ", ") + std::to_string(k);
      line(std::string("Tie at the minimum: ") + (lp.status == LpStatus::Infeasible ? "columns " : "rows ") + tied +
           (options.rule == AssistRule::Bland ? "; Bland's rule keeps the lowest index" : "; the rule keeps the first"));
    }
    // Both ends are needed for a pivot. A leaving row with no column to enter, or an entering
    // column with no row to leave, prints no pivot line.
    if (lp.entering && lp.leaving) {
      line("Pivot " + place(*lp.leaving, *lp.entering));
    }
    std::string flags;
    const auto flag = [&](bool on, const char* name) {
      if (on) flags += (flags.empty() ? "" : ", ") + std::string(name);
    };
    flag(lp.degenerate, "degenerate (minimum ratio 0)");
    flag(lp.tie, "tie");
    flag(lp.cycling, "cycling");
    if (!flags.empty()) line("Flags: " + flags);
    if (lp.cycling) {
      // The hint to use bland is left out when bland is already the rule.
      line("The basis repeats the basis after step " + std::to_string(lp.repeatsStep) +
           (options.rule == AssistRule::Bland ? "" : "; with --rule bland no basis repeats"));
    }
    line(std::string("Status: ") + statusName(lp.status) + ", " + lp.reason);
    std::string solution;
    for (const NamedValue& named : lp.solution) {
      solution += (solution.empty() ? "" : ", ") + named.label + " = " + value(named.value);
    }
    line("Basic solution: " + solution);
    line("Objective value: " + value(lp.objective));
  }

  // The figure 1e-10 is fixed text and is not taken from the report, so it has to be kept in step
  // with the tolerance that the notes come from.
  void toleranceNotes() {
    if (report.toleranceNotes.empty()) return;
    line("Within the tolerance 1e-10 (not certain):");
    for (const std::string& note : report.toleranceNotes) line("  " + note);
  }
};

// The read-off line's value: an exact fraction, or a decimal rounded as the
// exports round a cell.
std::string handoutValue(ArithmeticMode arithmetic, const AssistValue& value, int decimals) {
  // An exact fraction is never rounded, so `decimals` has no effect in rational arithmetic.
  if (arithmetic == ArithmeticMode::Rational) return valueText(arithmetic, value);
  RecordedCell cell;
  cell.decimal = value.decimal;
  // This three-argument valueText is not the function defined above but an overload from outside
  // the unnamed namespace, found through its argument types. It wants a RecordedCell, which is why
  // the value is wrapped in one.
  return plainText(valueText(arithmetic, cell, decimals));
}

// The same form as TextWriter::place, for the one-line read-off, which makes no writer. The two
// should change together.
std::string placeOf(const AssistReport& report, const Cell& cell) {
  return "(" + std::to_string(cell.row) + ", " + std::to_string(cell.column) + ") " +
         report.rowLabels[cell.row - 1] + "/" + report.columnLabels[cell.column - 1];
}

std::string valuesOf(const AssistReport& report, const std::vector<NamedValue>& values, int decimals) {
  std::string text;
  for (const NamedValue& named : values) {
    text += (text.empty() ? "" : ", ") + named.label + " = " + handoutValue(report.arithmetic, named.value, decimals);
  }
  return text;
}

// Statuses that end the matter return from the switch; Continue leaves it and gets the pivot line
// with its flags. Degenerate, tie and cycling are therefore mentioned only when the method goes
// on.
std::string lpLine(const AssistReport& report, const AssistOptions& options, int decimals) {
  const LpReport& lp = *report.lp;
  const std::string rule = std::string("Simplex (") + ruleName(options.rule) + "): ";
  const std::string objective = "objective " + handoutValue(report.arithmetic, lp.objective, decimals);
  switch (lp.status) {
    case LpStatus::Optimal:
      return rule + "optimal, " + objective + " at " + valuesOf(report, lp.solution, decimals) + ".";
    case LpStatus::Unbounded:
      return rule + "unbounded in column " + std::to_string(*lp.entering) + " (" +
             report.columnLabels[*lp.entering - 1] + ").";
    case LpStatus::Infeasible:
      // Without a suggested pivot no column can enter for the row, so the line is final; with one,
      // the dual step is offered instead.
      if (!report.suggested) return rule + "row " + std::to_string(*lp.leaving) + " cannot be met: no feasible solution.";
      return rule + "infeasible (row " + std::to_string(*lp.leaving) + "); the dual ratio test's pivot " +
             placeOf(report, *report.suggested) + ".";
    case LpStatus::Continue:
      break;
  }
  // Continue must come with a suggested pivot, since it is dereferenced unchecked.
  std::string line = rule + "pivot " + placeOf(report, *report.suggested) + "; " + objective + ".";
  if (lp.degenerate) line += " Degenerate.";
  if (lp.tie) line += " Tie.";
  if (lp.cycling) line += " Cycling: the basis of step " + std::to_string(lp.repeatsStep) + ".";
  return line;
}

}  // namespace

// The first view that applies decides: the LP line, then the next pivot, and only when no pivot is
// left the final reading. Rank, inverse, determinant and system are thus not mentioned while a
// pivot is still suggested.
std::string readOffLine(const AssistReport& report, const AssistOptions& options, int decimals) {
  if (report.lp) return lpLine(report, options, decimals);
  if (report.suggested) {
    return std::string("Next pivot (rule ") + ruleName(options.rule) + "): " + placeOf(report, *report.suggested) +
           ", of " + std::to_string(report.admissible.size()) + " admissible.";
  }
  // The rank is read without a test, so a report with neither an LP nor a suggested pivot must
  // have it set.
  std::string line = "No admissible pivot left: rank " + std::to_string(*report.rank) + ".";
  if (report.inverse) {
    // For a 3 × 6 tableau this names the last 3 columns, as many as there are rows.
    line += " The inverse is in the last " + std::to_string(report.rows) +
            " columns, its row k in the row labelled by column k.";
  }
  if (report.determinant) {
    line += " Determinant " + handoutValue(report.arithmetic, *report.determinant, decimals) + ".";
  }
  if (report.system) {
    const SystemSolution& system = *report.system;
    if (system.kind == SystemKind::None) {
      line += " No solution.";
    } else if (system.kind == SystemKind::Unique) {
      line += " The solution: " + valuesOf(report, system.solution, decimals) + ".";
    } else {
      std::string free;
      for (const std::string& label : system.free) free += (free.empty() ? "" : ", ") + label;
      line += " A family, free " + free + "; with them 0: " + valuesOf(report, system.solution, decimals) + ".";
    }
  }
  return line;
}

// The LP section replaces the basis exchange section, never joins it; the tolerance notes close
// both.
std::string reportText(const AssistReport& report, const AssistOptions& options) {
  TextWriter writer{report, options, {}};
  writer.heading();
  if (report.lp) {
    writer.linearProgram();
  } else {
    writer.basisExchange();
  }
  writer.toleranceNotes();
  return writer.out;
}

// Every top-level key is written in every report, with null where a part is absent, so tools can
// rely on one shape. The reasons, the tolerance notes and the total of steps go only into the
// text.
std::string reportJson(const AssistReport& report) {
  const ArithmeticMode arithmetic = report.arithmetic;
  Json json;
  json["format"] = "kvadrix5-assist";
  json["version"] = 1;
  json["step"] = report.step;
  json["arithmetic"] = arithmetic == ArithmeticMode::Rational ? "rational" : "decimal";
  // Set to an array before the loop, so that no admissible pivot gives [] and not a missing key.
  json["admissible"] = Json::array();
  for (const Cell& cell : report.admissible) json["admissible"].push_back(cellJson(cell));
  json["suggested"] = report.suggested ? cellJson(*report.suggested) : Json(nullptr);
  json["rank"] = report.rank ? Json(*report.rank) : Json(nullptr);
  if (report.inverse) {
    Json rows = Json::array();
    for (const auto& row : *report.inverse) {
      Json cells = Json::array();
      for (const AssistValue& v : row) cells.push_back(valueJson(arithmetic, v));
      rows.push_back(cells);
    }
    json["inverse"] = rows;
  } else {
    json["inverse"] = nullptr;
  }
  json["determinant"] = report.determinant ? valueJson(arithmetic, *report.determinant) : Json(nullptr);
  if (report.system) {
    Json system;
    system["kind"] = kindName(report.system->kind);
    // With no solution the object is {} whatever the list holds; a family gives its values with
    // the free variables at 0.
    system["solution"] = report.system->kind == SystemKind::None ? Json::object()
                                                                : namedJson(arithmetic, report.system->solution);
    system["free"] = report.system->free;
    json["system"] = system;
  } else {
    json["system"] = nullptr;
  }
  if (report.lp) {
    const LpReport& lp = *report.lp;
    Json object;
    object["entering"] = lp.entering ? Json(*lp.entering) : Json(nullptr);
    // Only the ordinary ratio test is written. The dual ratios stay in the text report, so "row"
    // here always means a row.
    object["ratios"] = Json::array();
    for (const Ratio& r : lp.ratios) {
      object["ratios"].push_back(Json{{"row", r.row}, {"ratio", valueJson(arithmetic, r.ratio)}});
    }
    object["leaving"] = lp.leaving ? Json(*lp.leaving) : Json(nullptr);
    object["status"] = statusName(lp.status);
    object["degenerate"] = lp.degenerate;
    object["tie"] = lp.tie;
    object["cycling"] = lp.cycling;
    object["solution"] = namedJson(arithmetic, lp.solution);
    object["objective"] = valueJson(arithmetic, lp.objective);
    json["lp"] = object;
  } else {
    json["lp"] = nullptr;
  }
  // dump() without an indent puts the whole object on one line, and the newline ends it.
  return json.dump() + "\n";
}

}  // namespace kvadrix5
