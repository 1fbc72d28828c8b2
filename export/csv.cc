// The CSV format (RFC 4180): one block per tableau, its caption and the
// column labels in the first record, each row after it with its label, the
// pivot of the next step as "pivot,ROW,COLUMN" where there is one, an empty
// line between blocks.
#include <string>

#include "export/formats.h"

namespace kvadrix5 {

namespace {

// A field that holds the separator, a quote or a line end is quoted, its
// quotes doubled.
void appendField(std::string& out, std::string_view text, char separator) {
  bool plain = true;
  for (const char c : text) plain = plain && c != separator && c != '"' && c != '\r' && c != '\n';
  if (plain) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string nothing(const RunRecord&, const ExportOptions&) { return {}; }

// A semicolon separates the fields where the decimal sign is a comma.
std::string csvBlock(const RunRecord& run, const ShownTableau& one, const ExportOptions& options) {
  const char separator = options.separator;
  const char decimalSign = separator == ';' ? ',' : '.';
  std::string out;
  const RecordedTableau& tableau = *one.tableau;
  appendField(out, captionOf(one, options.language), separator);
  for (const std::string& label : tableau.columnLabels) {
    out += separator;
    appendField(out, label, separator);
  }
  out += "\n";
  for (int i = 1; i <= tableau.rowCount; ++i) {
    appendField(out, tableau.rowLabels[static_cast<std::size_t>(i - 1)], separator);
    for (int j = 1; j <= tableau.columnCount; ++j) {
      // A number's text holds no separator, quote or line end.
      out += separator;
      appendPlainText(out, run.arithmetic, tableau.at(i, j), options.decimals, decimalSign);
    }
    out += "\n";
  }
  // The pivot of the next step as the block's last record, where the
  // other formats mark its cell.
  if (one.nextPivot != nullptr) {
    out += "pivot" + std::string(1, separator) + std::to_string(one.nextPivot->row) + separator +
           std::to_string(one.nextPivot->column) + "\n";
  }
  return out;
}

}  // namespace

const TableauRenderer kCsvRenderer = {nothing, csvBlock, nothing, "\n"};

}  // namespace kvadrix5
