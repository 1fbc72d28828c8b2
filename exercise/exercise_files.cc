/*
 * Builds, as strings, the texts an exercise consists of: the data and answer files that feed a
 * kvadrix5 run, the LaTeX bodies of the sheet and the solution, and a Moodle quiz. The first two
 * are made from the entered tableau and the planned pivots. The others take their tableaux and
 * pivots from the run record that ExerciseSheet points to, so the expected answers are the values
 * the run recorded. The wording of the task is shared by the sheet, the solution and the quiz.
 * Nothing is written to disk here.
 */
#include "exercise/exercise_files.h"

#include "export/formats.h"
#include "export/selection.h"
#include "run/value_text.h"

namespace kvadrix5 {

namespace {

std::string pivotText(int row, int column) {
  return "(" + std::to_string(row) + ", " + std::to_string(column) + ")";
}

// The number of steps is taken from the recorded run, so the sentence agrees with the tableaux
// printed after it.
std::string task(const ExerciseSheet& sheet) {
  const std::size_t steps = sheet.run->steps.size();
  const std::string count = std::to_string(steps) + (steps == 1 ? " step" : " steps");
  switch (sheet.kind) {
    case ExerciseKind::Exchange:
      return "Carry out " + count + " of basis exchange on the tableau.";
    case ExerciseKind::Inverse:
      return "Invert the matrix of the left half by " + count +
             " of basis exchange; the right half starts as the identity.";
    case ExerciseKind::System:
      return "Solve the system by " + count + " of basis exchange; the last column is its right-hand side.";
    case ExerciseKind::Lp:
      return "Take " + count +
             " of the simplex method: the last row is the objective row, the last column the right-hand side; "
             "the entering column has the most negative objective entry, the leaving row the least ratio of "
             "the right-hand side to a positive entry (the first on ties).";
  }
  // Each kind returns above; this line only gives the function a result for a value outside the
  // four.
  return "";
}

// `what` is put directly behind the title: empty for the sheet, ": solution" for the solution. The
// page break comes first, so bodies can be joined in any number and each exercise still starts on
// its own page.
std::string heading(const ExerciseSheet& sheet, const char* what) {
  // Typewriter type, where "--" stays two hyphens.
  return "\\clearpage\n\\section*{" + sheet.title + what + "}\n" + "Seed " +
         std::to_string(sheet.exercise->seed) + " (\\texttt{kvadrix5-exercise --exercise-seed " +
         std::to_string(sheet.exercise->seed) + "} and the same options make it again). " +
         (sheet.run->arithmetic == ArithmeticMode::Decimal ? "Decimal arithmetic, four decimals."
                                                           : "Rational arithmetic, exact fractions.") +
         "\n\n" + task(sheet) + "\n";
}

// An empty grid with the labels the tableau after the step has; the row
// labels left out where the student chooses the pivot.
std::string emptyGrid(const RecordedTableau& after, const std::string& caption, bool rowLabels) {
  // A minipage cannot be broken across pages, so the grid and its caption stay together.
  std::string out = "\n\\begin{center}\n\\begin{minipage}{\\linewidth}\\centering\n";
  // Shrinks the grid only when it is wider than the line; a narrower one keeps its natural width
  // and is not blown up.
  out += "\\resizebox{\\ifdim\\width>\\linewidth\\linewidth\\else\\width\\fi}{!}{$\\begin{array}{l|";
  for (int j = 0; j < after.columnCount; ++j) out += "c|";
  out += "}\n";
  // Each label brings its own "&" in front, which leaves the corner above the row labels empty and
  // matches the extra "l" column.
  for (const std::string& label : after.columnLabels) out += " & " + latexLabel(label);
  out += " \\\\\n\\hline\n";
  for (int i = 0; i < after.rowCount; ++i) {
    // The phantom prints nothing but takes the width of a label with a two-digit index, so the
    // first column does not collapse when the labels are held back.
    out += rowLabels ? latexLabel(after.rowLabels[static_cast<std::size_t>(i)]) : "\\hphantom{\\mathrm{A}_{00}}";
    // The rule has no width and serves only to make the row 4ex high; the space gives each empty
    // cell 3.5em to write in.
    for (int j = 0; j < after.columnCount; ++j) out += " & \\rule{0pt}{4ex}\\hspace{3.5em}";
    out += " \\\\\n\\hline\n";
  }
  out += "\\end{array}$}\\\\[1ex]\n" + caption + "\n\\end{minipage}\n\\end{center}\n";
  return out;
}

// Every line is ended, the last one included: "n" and "i" become "n\r\ni\r\n".
std::string withCrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Writes the tableau's own values, or the texts in `fields` where given; those must hold one entry
// per cell, row by row. `marked` may be null, and then no cell is bracketed. Rows and columns
// count from 1 to match the pivots and at(), while the label vectors count from 0.
std::string htmlTable(const ArithmeticMode arithmetic, const RecordedTableau& tableau,
                      const RecordedPivot* marked, const std::vector<std::string>* fields) {
  std::string out = "<table border=\"1\" cellpadding=\"4\" style=\"border-collapse:collapse\"><tr><th></th>";
  for (const std::string& label : tableau.columnLabels) out += "<th>" + label + "</th>";
  out += "</tr>";
  for (int i = 1; i <= tableau.rowCount; ++i) {
    out += "<tr><th>" + tableau.rowLabels[static_cast<std::size_t>(i - 1)] + "</th>";
    for (int j = 1; j <= tableau.columnCount; ++j) {
      const bool pivot = marked != nullptr && marked->row == i && marked->column == j;
      // With 3 columns the cell in row 2, column 1 takes index (2 - 1) * 3 + 1 - 1 = 3, the fourth
      // entry.
      std::string cell = fields != nullptr ? (*fields)[static_cast<std::size_t>((i - 1) * tableau.columnCount + j - 1)]
                                           : cellText(arithmetic, tableau.at(i, j));
      // The brackets go around the finished cell, so in a table of answer fields they enclose the
      // field and do not become part of its answer.
      if (pivot) cell = "<b>[" + cell + "]</b>";
      out += "<td align=\"right\">" + cell + "</td>";
    }
    out += "</tr>";
  }
  return out + "</table>";
}

// Moodle's Cloze parser ends an answer at } # or ~ and takes back only \}
// and \# (question/type/multianswer/questiontype.php, unchanged from 3.5 to
// 4.x): a slash stands as it is. The cells' texts hold only digits, signs,
// points and slashes; the two it takes back are escaped all the same.
std::string clozeEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '}' || c == '#') out += '\\';
    out += c;
  }
  return out;
}

// A decimal answer may be off by 0.00005, half a unit of the fourth decimal, so 0.3334 is not
// accepted for 0.3333. A fraction is compared as text: 2/4 does not match 1/2, which is why
// questionText asks for reduced fractions.
std::string clozeField(ArithmeticMode arithmetic, const RecordedCell& cell) {
  const std::string text = cellText(arithmetic, cell);
  if (arithmetic == ArithmeticMode::Decimal) return "{1:NUMERICAL:=" + text + ":0.00005}";
  return "{1:SHORTANSWER:=" + clozeEscaped(text) + "}";
}

// Meant for text between tags: quotation marks are left alone, so the result does not suit an
// attribute. Working character by character keeps the "&" of an inserted entity from being escaped
// again.
std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Each table marks the pivot of the step that follows it. With two steps the entered tableau marks
// the first pivot, the table after step 1 the second, and the table after step 2 none.
std::string questionText(const ExerciseSheet& sheet) {
  const RunRecord& run = *sheet.run;
  std::string out = "<p>" + task(sheet) + " " +
                    (run.arithmetic == ArithmeticMode::Decimal
                         ? "Give every cell with four decimals."
                         : "Give every cell as a whole number or a reduced fraction p/q, such as -7/2.") +
                    " The pivot of each step is shown in brackets.</p>\n";
  out += "<p>Entered tableau</p>\n" +
         htmlTable(run.arithmetic, run.entered, run.steps.empty() ? nullptr : &run.steps[0].pivot, nullptr) + "\n";
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    const RecordedStep& step = run.steps[k];
    std::vector<std::string> fields;
    // The fields follow the order of `cells`, and htmlTable picks them by row and column, so the
    // cells have to be stored row by row.
    for (const RecordedCell& cell : step.after.cells) fields.push_back(clozeField(run.arithmetic, cell));
    out += "<p>After step " + std::to_string(k + 1) + ": pivot " + pivotText(step.pivot.row, step.pivot.column) +
           "</p>\n";
    const RecordedPivot* next = k + 1 < run.steps.size() ? &run.steps[k + 1].pivot : nullptr;
    out += htmlTable(run.arithmetic, step.after, next, &fields) + "\n";
  }
  return out;
}

}  // namespace

// Entered values and expected answers both pass through here, so the quiz shows numbers in the
// same form in which it wants them back.
std::string cellText(ArithmeticMode arithmetic, const RecordedCell& cell) {
  return plainText(valueText(arithmetic, cell, kQuizDecimals));
}

// Two lines with the counts, then one line for each row: a 2 x 2 tableau gives "2 rows", "2
// columns", "1 2" and "3 4". Only numerators are written, so the entered values must be whole
// numbers.
std::string dataFileText(const ExactTableau& entered) {
  std::vector<std::string> lines{std::to_string(entered.rowCount) + " rows",
                                 std::to_string(entered.columnCount) + " columns"};
  for (int i = 1; i <= entered.rowCount; ++i) {
    std::string line;
    for (int j = 1; j <= entered.columnCount; ++j) {
      line += (j > 1 ? " " : "") + std::to_string(entered.at(i, j).numerator);
    }
    lines.push_back(line);
  }
  return withCrLfLines(lines);
}

// The lines are answers taken in the order of the questions, so one added or dropped shifts all
// that follow; for the same reason the remark must not contain a line break. After the opening
// lines each pivot gives its row, its column and "y", or "n" for the last: (1, 2) and (3, 1) give
// 1, 2, y, 3, 1, n.
std::string answerFileText(const std::vector<PlannedPivot>& pivots, ArithmeticMode arithmetic,
                           const std::string& remark) {
  std::vector<std::string> lines{"n", "i", kTranscriptName, remark, "i", kDataFileName,
                                 arithmetic == ArithmeticMode::Decimal ? "t" : "r", "e"};
  for (std::size_t k = 0; k < pivots.size(); ++k) {
    lines.push_back(std::to_string(pivots[k].row));
    lines.push_back(std::to_string(pivots[k].column));
    lines.push_back(k + 1 < pivots.size() ? "y" : "n");
  }
  return withCrLfLines(lines);
}

std::string sheetBody(const ExerciseSheet& sheet) {
  const RunRecord& run = *sheet.run;
  std::string out = heading(sheet, "");
  ShownTableau entered;
  entered.tableau = &run.entered;
  // The first pivot is marked only where the sheet names the pivots; a run without steps has none
  // to point to.
  if (sheet.pivotsGiven && !run.steps.empty()) entered.nextPivot = &run.steps[0].pivot;
  out += latexTableauBlock(run, entered, kQuizDecimals, true);
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    const RecordedPivot& pivot = run.steps[k].pivot;
    const std::string caption =
        "After step " + std::to_string(k + 1) + ": " +
        (sheet.pivotsGiven ? "pivot " + pivotText(pivot.row, pivot.column) : std::string("a pivot of your choice"));
    // The grid takes its size and labels from the recorded tableau after the step but none of its
    // values, so the results do not reach the sheet.
    out += emptyGrid(run.steps[k].after, caption, sheet.pivotsGiven);
  }
  return out;
}

std::string solutionBody(const ExerciseSheet& sheet) {
  const RunRecord& run = *sheet.run;
  std::string out = heading(sheet, ": solution");
  std::vector<int> steps;
  // One number more than there are steps, because 0 stands for the entered tableau: two steps give
  // 0, 1 and 2.
  for (int k = 0; k <= static_cast<int>(run.steps.size()); ++k) steps.push_back(k);
  for (const ShownTableau& shown : shownTableaux(run, steps)) out += latexTableauBlock(run, shown, kQuizDecimals, true);
  return out;
}

std::string latexDocument(const std::vector<std::string>& bodies) {
  std::string out = latexDocumentStart();
  for (const std::string& body : bodies) out += body;
  return out + latexDocumentEnd();
}

// The category entry has to come before the questions, since Moodle puts the questions that follow
// it in an import into that category.
std::string moodleQuiz(const std::vector<ExerciseSheet>& sheets, const std::string& category) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
      "  <question type=\"category\">\n    <category>\n      <text>$course$/top/" +
      xmlEscaped(category) + "</text>\n    </category>\n  </question>\n";
  for (const ExerciseSheet& sheet : sheets) {
    // The name is ordinary XML text and is escaped, while the question's HTML stands in a CDATA
    // section as it is. That HTML must therefore not contain "]]>", which would end the section
    // early.
    out += "  <question type=\"cloze\">\n    <name>\n      <text>" + xmlEscaped(category + " " + sheet.title) +
           " (seed " + std::to_string(sheet.exercise->seed) + ")</text>\n    </name>\n" +
           "    <questiontext format=\"html\">\n      <text><![CDATA[" + questionText(sheet) +
           "]]></text>\n    </questiontext>\n"
           "    <generalfeedback format=\"html\">\n      <text></text>\n    </generalfeedback>\n"
           "    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n    <idnumber></idnumber>\n"
           "  </question>\n";
  }
  return out + "</quiz>\n";
}

}  // namespace kvadrix5
