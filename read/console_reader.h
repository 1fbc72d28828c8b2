// Reading the console and text files: one buffered reader per source, with
// the program's rules for line ends, answers, text lines and number items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_source.h"
#include "read/number_item.h"

namespace kvadrix5 {

// The first character of the next line as typed (its byte, 0..255), then the
// rest of the line is skipped. An empty line or the end of input gives
// kNoAnswer.
constexpr int kNoAnswer = -1;
int readAnswer(ByteSource& source);

// The characters of the current line before its line end, at most maxChars
// of them; then the rest of the line is skipped.
std::string readTextLine(ByteSource& source, std::size_t maxChars);

// Number items: control characters 0..32 (not 26) are skipped across line
// ends. The item ends before the next control character, after at most 32
// (integer) or 64 (real) characters, and must be a number of its kind
// (dialog/number_item.h); an item that is not is handed back with its
// fault, for the dialog to decide (dialog/question.h). metEnd: the end of
// input came before the item, whose value is then 0. The rest of the line
// is not skipped.
struct TypedInteger {
  IntegerItem item;
  bool metEnd = false;
};
struct TypedReal {
  RealItem item;
  bool metEnd = false;
};
TypedInteger takeIntegerItem(ByteSource& source);
TypedReal takeRealItem(ByteSource& source);

}  // namespace kvadrix5
