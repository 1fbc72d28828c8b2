// The LaTeX format: each tableau as an array in math mode, the pivot of the
// next step in a box (\fbox, so that the tableaux need no package), the
// caption under it.
#include <string>

#include "export/formats.h"

namespace kvadrix5 {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Text for \mbox{}: LaTeX's special characters escaped, anything beyond
// ASCII as "?".
std::string escapedText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '#': case '$': case '%': case '&': case '_': case '{': case '}':
        escaped += '\\';
        escaped += c;
        break;
      case '~': escaped += "\\textasciitilde{}"; break;
      case '^': escaped += "\\textasciicircum{}"; break;
      case '\\': escaped += "\\textbackslash{}"; break;
      case '<': escaped += "\\textless{}"; break;
      case '>': escaped += "\\textgreater{}"; break;
      case '|': escaped += "\\textbar{}"; break;
      default:
        escaped += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
  }
  return escaped;
}

// A label of letters and a number, as the dialog makes them, with the
// number as subscript: "A12" is \mathrm{A}_{12}. Any other as text.
std::string labelMath(const std::string& label) {
  std::size_t letters = 0;
  while (letters < label.size() && isLetter(label[letters])) ++letters;
  bool digitsAfter = letters > 0 && letters < label.size();
  for (std::size_t i = letters; i < label.size(); ++i) digitsAfter = digitsAfter && isDigit(label[i]);
  if (!digitsAfter) return "\\mbox{" + escapedText(label) + "}";
  return "\\mathrm{" + label.substr(0, letters) + "}_{" + label.substr(letters) + "}";
}

// In math mode "-" is the minus sign.
std::string valueMath(const ValueText& value) {
  std::string math = value.negative ? "-" : "";
  switch (value.form) {
    case ValueForm::Digits:
      return math + value.digits;
    case ValueForm::Fraction:
      return math + "\\frac{" + value.digits + "}{" + value.denominator + "}";
    case ValueForm::Scientific:
      return math + value.digits + "\\cdot 10^{" + std::to_string(value.exponent) + "}";
  }
  return math;
}

void appendArray(std::string& out, const RunRecord& run, const ShownTableau& shown, int decimals) {
  const RecordedTableau& tableau = *shown.tableau;
  out += "\\begin{array}{l|" + std::string(static_cast<std::size_t>(tableau.columnCount), 'r') + "}\n";
  for (const std::string& label : tableau.columnLabels) out += " & " + labelMath(label);
  out += " \\\\\n\\hline\n";
  std::string plain;
  for (int i = 1; i <= tableau.rowCount; ++i) {
    out += labelMath(tableau.rowLabels[static_cast<std::size_t>(i - 1)]);
    for (int j = 1; j <= tableau.columnCount; ++j) {
      const RecordedCell& cell = tableau.at(i, j);
      const bool marked = isMarked(shown, i, j);
      out += marked ? " & \\fbox{$" : " & ";
      // A decimal's digits are its plain text; the scientific form ("1.3E+0036",
      // its E sixth from the end) is raised to a power of ten.
      plain.clear();
      if (run.arithmetic == ArithmeticMode::Decimal) appendPlainText(plain, run.arithmetic, cell, decimals);
      if (plain.empty() || (plain.size() >= 6 && plain[plain.size() - 6] == 'E')) {
        out += valueMath(valueText(run.arithmetic, cell, decimals));
      } else {
        out += plain;
      }
      if (marked) out += "$}";
    }
    out += " \\\\\n";
  }
  out += "\\end{array}";
}

}  // namespace

std::string latexLabel(const std::string& label) { return labelMath(label); }

std::string latexDocumentStart() {
  return "\\documentclass{article}\n"
         "\\usepackage[a4paper,landscape,margin=12mm]{geometry}\n"
         "\\usepackage{graphicx}\n"
         "\\pagestyle{empty}\n"
         "\\begin{document}\n";
}

std::string latexDocumentEnd() { return "\n\\end{document}\n"; }

std::string latexTableauBlock(const RunRecord& run, const ShownTableau& shown, int decimals, bool shrinkWide,
                              Language language) {
  // The minipage keeps the caption on the page of its tableau.
  std::string out = "\n\\begin{center}\n\\begin{minipage}{\\linewidth}\\centering\n";
  // Fractions need more room between the rows.
  if (run.arithmetic == ArithmeticMode::Rational) out += "\\renewcommand{\\arraystretch}{1.4}\n";
  // A whole document shrinks a tableau wider than the page to its width.
  out += shrinkWide ? "\\resizebox{\\ifdim\\width>\\linewidth\\linewidth\\else\\width\\fi}{!}{$" : "$";
  appendArray(out, run, shown, decimals);
  out += shrinkWide ? "$}" : "$";
  out += "\\\\[1ex]\n" + captionOf(shown, language) + "\n";
  if (!shown.readOff.empty()) out += "\\\\[1ex]\n" + escapedText(shown.readOff) + "\n";
  out += "\\end{minipage}\n\\end{center}\n";
  return out;
}

namespace {

std::string latexStart(const RunRecord&, const ExportOptions& options) {
  return options.standalone ? latexDocumentStart()
                            : "% Tableaux of a Kvadrix5 run; a box marks the pivot of the next step.\n";
}

std::string latexBlock(const RunRecord& run, const ShownTableau& one, const ExportOptions& options) {
  return latexTableauBlock(run, one, options.decimals, options.standalone, options.language);
}

std::string latexEnd(const RunRecord&, const ExportOptions& options) {
  return options.standalone ? latexDocumentEnd() : std::string();
}

}  // namespace

const TableauRenderer kLatexRenderer = {latexStart, latexBlock, latexEnd, ""};

}  // namespace kvadrix5
