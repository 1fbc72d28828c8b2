/*
 * Converts text between code page 852 and UTF-8, appending to the caller's string. Towards UTF-8
 * each byte stands alone; the other way, the caller's decoder carries a split sequence between
 * chunks, and finishUtf8 must end the stream.
 */
#include "text/cp852.h"

namespace kvadrix5 {

namespace {

// Code points of the table all lie below 0x10000: two or three bytes.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example, byte 0x82 is U+00E9 and becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void appendCp852AsUtf8(std::string& out, std::string_view cp852) {
  for (char c : cp852) appendUtf8(out, cp852CodePoint(static_cast<unsigned char>(c)));
}

void appendUtf8AsCp852(Utf8Decoder& decoder, std::string& out, std::string_view utf8) {
  decodeUtf8(decoder, utf8, [&out](char32_t codePoint) { out += cp852Byte(codePoint); });
}

void finishUtf8(Utf8Decoder& decoder, std::string& out) {
  finishUtf8Decoding(decoder, [&out](char32_t codePoint) { out += cp852Byte(codePoint); });
}

}  // namespace kvadrix5
