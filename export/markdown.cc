// The Markdown format: a heading and a pipe table per tableau, labels in
// the header row and the first column, the pivot of the next step in bold.
#include <string>

#include "export/formats.h"

namespace kvadrix5 {

namespace {

// Every ASCII punctuation character may be escaped with a backslash, so a
// label can hold neither emphasis nor a cell's end.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool punctuation = (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
                             (c >= '{' && c <= '~');
    if (punctuation) out += '\\';
    out += c;
  }
  return out;
}

std::string nothing(const RunRecord&, const ExportOptions&) { return {}; }

std::string markdownBlock(const RunRecord& run, const ShownTableau& one, const ExportOptions& options) {
  std::string out;
  const RecordedTableau& tableau = *one.tableau;
  out += "## " + captionOf(one, options.language) + "\n\n|   |";
  for (const std::string& label : tableau.columnLabels) out += " " + escaped(label) + " |";
  out += "\n|:---|";
  for (int j = 1; j <= tableau.columnCount; ++j) out += "---:|";
  out += "\n";
  for (int i = 1; i <= tableau.rowCount; ++i) {
    out += "| " + escaped(tableau.rowLabels[static_cast<std::size_t>(i - 1)]) + " |";
    for (int j = 1; j <= tableau.columnCount; ++j) {
      const bool marked = isMarked(one, i, j);
      out += marked ? " **" : " ";
      appendPlainText(out, run.arithmetic, tableau.at(i, j), options.decimals);
      out += marked ? "** |" : " |";
    }
    out += "\n";
  }
  if (one.nextPivot != nullptr) out += "\nIn bold: the pivot of step " + std::to_string(one.step + 1) + ".\n";
  if (!one.readOff.empty()) out += "\n" + escaped(one.readOff) + "\n";
  return out;
}

}  // namespace

const TableauRenderer kMarkdownRenderer = {nothing, markdownBlock, nothing, "\n"};

}  // namespace kvadrix5
