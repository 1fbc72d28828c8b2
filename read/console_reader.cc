#include "read/console_reader.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "read/data_file.h"

namespace kvadrix5 {

namespace {

constexpr std::size_t kIntegerItemLimit = 32;
constexpr std::size_t kRealItemLimit = 64;

bool isControl(int c) { return c >= 0 && isItemSeparator(static_cast<unsigned char>(c)); }

// A number item: the run of bytes after the skipped control bytes, at most
// `limit` of them. Empty when the input ended while skipping.
struct Item {
  char text[kRealItemLimit];
  std::size_t size = 0;
};

Item readItem(ByteSource& source, std::size_t limit) {
  Item item;
  int c = peekByte(source);
  while (isControl(c)) {
    takeByte(source);
    c = peekByte(source);
  }
  while (c != kEndOfInput && !isControl(c) && item.size < limit) {
    item.text[item.size++] = static_cast<char>(c);
    takeByte(source);
    c = peekByte(source);
  }
  return item;
}

}  // namespace

// The answer is the byte as 0..255. A CR is the answer only when no LF
// follows it: CR LF is the line end of an empty line.
int readAnswer(ByteSource& source) {
  const int c = peekByte(source);
  if (c == kEndOfInput) return kNoAnswer;
  takeByte(source);
  if (c == '\n') return kNoAnswer;
  if (c == '\r' && peekByte(source) == '\n') {
    takeByte(source);
    return kNoAnswer;
  }
  skipLine(source);
  return c;
}

TextLine readWholeTextLine(ByteSource& source, std::size_t maxChars) {
  TextLine line;
  std::string& text = line.text;
  while (text.size() < maxChars) {
    const int c = peekByte(source);
    if (c == kEndOfInput || c == '\n') break;
    takeByte(source);
    if (c == '\r' && peekByte(source) == '\n') {
      takeByte(source);
      return line;  // the line end is already read
    }
    text += static_cast<char>(c);
  }
  int next = peekByte(source);
  if (next == '\r') {
    takeByte(source);
    next = peekByte(source);
    line.longer = next != '\n';
  } else {
    line.longer = next != kEndOfInput && next != '\n';
  }
  skipLine(source);
  return line;
}

std::string readTextLine(ByteSource& source, std::size_t maxChars) {
  return readWholeTextLine(source, maxChars).text;
}

TypedInteger takeIntegerItem(ByteSource& source) {
  const Item item = readItem(source, kIntegerItemLimit);
  if (item.size == 0) return {IntegerItem{}, true};
  return {parseIntegerItem(std::string_view(item.text, item.size)), false};
}

TypedDataValue takeDataValue(ByteSource& source) {
  const Item item = readItem(source, kRealItemLimit);
  if (item.size == 0) return {DataValue{}, true};
  return {parseDataValue(std::string_view(item.text, item.size)), false};
}

TypedReal takeRealItem(ByteSource& source) {
  const Item item = readItem(source, kRealItemLimit);
  if (item.size == 0) return {RealItem{}, true};
  return {parseRealItem(std::string_view(item.text, item.size)), false};
}

}  // namespace kvadrix5
