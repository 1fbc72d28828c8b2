// Code page 852 and UTF-8. The program writes and reads code page 852 bytes;
// a current terminal shows and types UTF-8. These conversions bridge the two
// without losing a character either way that code page 852 can hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvadrix5 {

// The Unicode code point of a byte; the bytes below 0x80 are ASCII.
char32_t cp852CodePoint(unsigned char byte);

// The code page 852 byte of a code point; "?" for one the code page lacks.
char cp852Byte(char32_t codePoint);

// Appends the UTF-8 form of every byte. Each byte is a whole character, so a
// stream may be cut into chunks anywhere.
void appendCp852AsUtf8(std::string& out, std::string_view cp852);

// A UTF-8 stream in progress: the start of a sequence that a chunk ended in
// the middle of waits here for the next chunk.
struct Utf8Decoder {
  char32_t codePoint = 0;         // bits gathered so far
  int needed = 0;                 // continuation bytes the sequence takes
  int seen = 0;                   // continuation bytes already gathered
  unsigned char lowerBound = 0x80;  // the range the next continuation byte
  unsigned char upperBound = 0xBF;  // must lie in (excludes overlong forms,
                                    // surrogates and code points past 10FFFF)
};

// Appends the code page 852 form of a chunk of UTF-8. Each character that
// code page 852 cannot hold becomes "?", and so does each invalid byte and
// each sequence that breaks off before its end (one "?" for the bytes that
// began it; the byte that broke it is then read afresh).
void appendUtf8AsCp852(Utf8Decoder& decoder, std::string& out, std::string_view utf8);

// The end of the stream: a sequence still waiting becomes "?".
void finishUtf8(Utf8Decoder& decoder, std::string& out);

}  // namespace kvadrix5
