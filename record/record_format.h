// The run record's layout: the keys of a line's object and the values that
// name its format, once for the writer (record/record_line.cc), the reader
// (run/record_reader.cc) and the page, whose constants web/build.py takes
// from this file (each constant on one line, as it stands here).
//
// A line: {"format":"kvadrix5-record","version":1,"arithmetic":"decimal",
// "step":S,["pivot":{"row":R,"column":C,"rowLabel":"..","columnLabel":".."},]
// "rows":M,"columns":N,"rowLabels":[..],"columnLabels":[..],"cells":[[..],..]}
#pragma once

#include <string_view>

namespace kvadrix5::record_format {

inline constexpr std::string_view kFormatKey = "format";
inline constexpr std::string_view kFormatName = "kvadrix5-record";
inline constexpr std::string_view kVersionKey = "version";
inline constexpr int kVersion = 1;
inline constexpr std::string_view kArithmeticKey = "arithmetic";
inline constexpr std::string_view kDecimal = "decimal";
inline constexpr std::string_view kRational = "rational";
inline constexpr std::string_view kStepKey = "step";
inline constexpr std::string_view kPivotKey = "pivot";
inline constexpr std::string_view kRowKey = "row";
inline constexpr std::string_view kColumnKey = "column";
inline constexpr std::string_view kRowLabelKey = "rowLabel";
inline constexpr std::string_view kColumnLabelKey = "columnLabel";
inline constexpr std::string_view kRowsKey = "rows";
inline constexpr std::string_view kColumnsKey = "columns";
inline constexpr std::string_view kRowLabelsKey = "rowLabels";
inline constexpr std::string_view kColumnLabelsKey = "columnLabels";
inline constexpr std::string_view kCellsKey = "cells";

}  // namespace kvadrix5::record_format
