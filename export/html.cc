// The HTML format: one page that holds everything it shows, each tableau a
// table with its labels as header cells and the pivot of the next step
// highlighted. Printed, the page is A4 landscape and each table is set in a
// size that fits its columns across the page: 30 x 30 fits.
#include <algorithm>
#include <cstdio>
#include <string>

#include "export/formats.h"

namespace kvadrix5 {

namespace {

constexpr std::string_view kStyle = R"(body { font-family: sans-serif; margin: 1.5em; color: #000; }
h1 { font-size: 1.3em; }
h2 { font-size: 1.05em; margin: 1.2em 0 0.4em; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { border: 1px solid #888; padding: 0.15em 0.4em; text-align: right; white-space: nowrap; }
th { background: #eee; }
tbody th { text-align: left; }
td.pivot { background: #ffd54f; font-weight: bold; outline: 2px solid #c62828; outline-offset: -2px; }
@page { size: A4 landscape; margin: 10mm; }
@media print {
  body { margin: 0; }
  h1 { font-size: 12pt; margin: 0 0 4pt; }
  h2 { font-size: 10pt; margin: 8pt 0 3pt; break-after: avoid; }
  section { break-inside: avoid; }
  table { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: var(--print-size); }
  th, td { padding: 0.1em 0.25em; border-color: #555; }
  th, td.pivot { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
})";

// The width of A4 landscape within the page's margins, in points, less a
// little for the table's borders.
constexpr double kPrintWidthPoints = (297.0 - 20.0) / 25.4 * 72.0 * 0.96;
constexpr double kLargestPrintPoints = 10.0;

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The minus sign (U+2212), a fraction with a slash, a power of ten raised.
// Returns the text and sets the characters it shows.
std::string valueHtml(const ValueText& value, std::size_t& shownCharacters) {
  std::string html = value.negative ? "\u2212" : "";
  std::string plain = value.digits;
  switch (value.form) {
    case ValueForm::Digits:
      html += value.digits;
      break;
    case ValueForm::Fraction:
      html += value.digits + "/" + value.denominator;
      plain += "/" + value.denominator;
      break;
    case ValueForm::Scientific:
      html += value.digits + "\u00B710<sup>" + std::to_string(value.exponent) + "</sup>";
      plain += "*10" + std::to_string(value.exponent);
      break;
  }
  shownCharacters = plain.size() + (value.negative ? 1 : 0);
  return html;
}

// The print size that fits the table across the page: every column as
// wide as its widest text, a character of the monospaced print font 0.6
// of its size, and the padding and borders of its cells.
std::string printSize(const std::vector<std::size_t>& columnCharacters) {
  double ems = 0;
  for (const std::size_t characters : columnCharacters) ems += 0.6 * static_cast<double>(characters) + 0.6;
  const double points = std::min(kLargestPrintPoints, kPrintWidthPoints / std::max(ems, 1.0));
  char text[32];
  std::snprintf(text, sizeof text, "%.1fpt", static_cast<double>(static_cast<int>(points * 10)) / 10);
  return text;
}

void appendTable(std::string& out, const RunRecord& run, const ShownTableau& shown, int decimals) {
  const RecordedTableau& tableau = *shown.tableau;
  std::vector<std::size_t> widths(static_cast<std::size_t>(tableau.columnCount) + 1, 0);
  std::string rows;
  std::string plain;
  for (int i = 1; i <= tableau.rowCount; ++i) {
    const std::string& label = tableau.rowLabels[static_cast<std::size_t>(i - 1)];
    widths[0] = std::max(widths[0], label.size());
    rows += "<tr><th scope=\"row\">" + escaped(label) + "</th>";
    for (int j = 1; j <= tableau.columnCount; ++j) {
      const RecordedCell& cell = tableau.at(i, j);
      rows += isMarked(shown, i, j) ? "<td class=\"pivot\">" : "<td>";
      // Digits and fractions show their plain text, the minus sign for
      // its "-"; the scientific form ("1.3E+0036", its E sixth from the
      // end) is raised to a power of ten.
      plain.clear();
      appendPlainText(plain, run.arithmetic, cell, decimals);
      std::size_t characters = plain.size();
      if (plain.size() >= 6 && plain[plain.size() - 6] == 'E') {
        rows += valueHtml(valueText(run.arithmetic, cell, decimals), characters);
      } else if (plain.starts_with('-')) {
        rows += "\u2212";
        rows.append(plain, 1);
      } else {
        rows += plain;
      }
      widths[static_cast<std::size_t>(j)] = std::max(widths[static_cast<std::size_t>(j)], characters);
      rows += "</td>";
    }
    rows += "</tr>\n";
  }
  std::string header = "<tr><td></td>";
  for (int j = 1; j <= tableau.columnCount; ++j) {
    const std::string& label = tableau.columnLabels[static_cast<std::size_t>(j - 1)];
    widths[static_cast<std::size_t>(j)] = std::max(widths[static_cast<std::size_t>(j)], label.size());
    header += "<th scope=\"col\">" + escaped(label) + "</th>";
  }
  out += "<table style=\"--print-size: " + printSize(widths) + "\">\n<thead>" + header +
         "</tr></thead>\n<tbody>\n" + rows + "</tbody>\n</table>\n";
}

std::string htmlStart(const RunRecord& run, const ExportOptions& options) {
  const bool decimal = run.arithmetic == ArithmeticMode::Decimal;
  const bool hungarian = options.language == Language::Hungarian;
  const std::string title = hungarian ? std::string("Kvadrix5-futás ") + (decimal ? "tizedes" : "racionális") +
                                            " aritmetikával"
                                      : std::string("Kvadrix5 run in ") + (decimal ? "decimal" : "rational") +
                                            " arithmetic";
  const std::string note =
      hungarian ? "Kiemelve: a következő módosítás föeleme." : "Highlighted: the pivot of the next step.";
  return std::string("<!DOCTYPE html>\n<html lang=\"") + (hungarian ? "hu" : "en") +
         "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title + "</title>\n<style>\n" + std::string(kStyle) +
         "\n</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n<p>" + note + "</p>\n";
}

std::string htmlBlock(const RunRecord& run, const ShownTableau& one, const ExportOptions& options) {
  std::string out = "<section>\n<h2>" + captionOf(one, options.language) + "</h2>\n";
  appendTable(out, run, one, options.decimals);
  if (!one.readOff.empty()) out += "<p>" + escaped(one.readOff) + "</p>\n";
  out += "</section>\n";
  return out;
}

std::string htmlEnd(const RunRecord&, const ExportOptions&) { return "</body>\n</html>\n"; }

}  // namespace

const TableauRenderer kHtmlRenderer = {htmlStart, htmlBlock, htmlEnd, ""};

}  // namespace kvadrix5
