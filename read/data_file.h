// The data file's grammar, defined once for the dialog's reading of a data
// file (dialog/entry.cc) and the checker's reading of a student's tableau
// in the same format (run/student_tableau.cc), which each read its own way
// and each accept more (the checker: labels, U+2212, fractions as the
// transcript writes them).
//
// The text ends at its end or at byte 26 (kEndOfFileByte), wherever that
// stands. Items stand between separators, blanks and the control bytes
// (isItemSeparator), and go on over lines as need be. In order:
//   the row count, an integer item (read/number_item.h), the rest of its line a remark;
//   the column count, the same;
//   when the column count is above 0, the rows: for each of the row count,
//   the column count values, the rest of the line after its last value a remark.
// A data file's value, in either arithmetic, is a real item or a fraction,
// two integer items around kDataFractionBar (parseDataValue, through
// fractionParts). The checker takes a Decimal run's values as real items
// alone and a Rational run's as integers of any size, whole or around the
// same bar; what a count may be is each reader's own.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

#include "io/byte_source.h"

namespace kvadrix5 {

inline constexpr char kDataFractionBar = '/';

constexpr bool isItemSeparator(unsigned char byte) { return byte <= ' '; }

// The text of a fraction's integers, when a bar stands in the item.
struct FractionParts {
  std::string_view numerator;
  std::string_view denominator;
};

constexpr std::optional<FractionParts> fractionParts(std::string_view item) {
  const std::size_t bar = item.find(kDataFractionBar);
  if (bar == std::string_view::npos) return std::nullopt;
  return FractionParts{item.substr(0, bar), item.substr(bar + 1)};
}

enum class DataCount { Rows, Columns };

// What reads the items of a data file, in its own way: count reads a count
// with the rest of its line; counts is told both before any row; a row is
// beginRow, value for each column, and endRow, which reads the rest of its
// line. count, beginRow and value give nothing (nullopt, false) when the
// data are refused.
template <typename Items>
concept DataItems = requires(Items& items, DataCount which, int i, int j) {
  { items.count(which) } -> std::same_as<std::optional<std::int32_t>>;
  items.counts(std::int32_t{}, std::int32_t{});
  { items.beginRow(i) } -> std::same_as<bool>;
  { items.value(i, j) } -> std::same_as<bool>;
  items.endRow(i);
};

// The items in the data file's order; false as soon as one gives nothing.
template <DataItems Items>
bool readDataItems(Items& items) {
  const std::optional<std::int32_t> rows = items.count(DataCount::Rows);
  if (!rows) return false;
  const std::optional<std::int32_t> columns = items.count(DataCount::Columns);
  if (!columns) return false;
  items.counts(*rows, *columns);
  if (*columns <= 0) return true;
  for (int i = 1; i <= *rows; ++i) {
    if (!items.beginRow(i)) return false;
    for (int j = 1; j <= *columns; ++j) {
      if (!items.value(i, j)) return false;
    }
    items.endRow(i);
  }
  return true;
}

}  // namespace kvadrix5
