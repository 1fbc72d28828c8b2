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
std::string field(std::string_view text, char separator) {
  if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string nothing(const RunRecord&, const ExportOptions&) { return {}; }

// A semicolon separates the fields where the decimal sign is a comma.
std::string csvBlock(const RunRecord& run, const ShownTableau& one, const ExportOptions& options) {
  const char separator = options.separator;
  const char decimalSign = separator == ';' ? ',' : '.';
  std::string out;
  const RecordedTableau& tableau = *one.tableau;
  out += field(captionOf(one, options.language), separator);
  for (const std::string& label : tableau.columnLabels) out += separator + field(label, separator);
  out += "\n";
  for (int i = 1; i <= tableau.rowCount; ++i) {
    out += field(tableau.rowLabels[static_cast<std::size_t>(i - 1)], separator);
    for (int j = 1; j <= tableau.columnCount; ++j) {
      const ValueText value = valueText(run.arithmetic, tableau.at(i, j), options.decimals);
      out += separator + field(plainText(value, decimalSign), separator);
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
