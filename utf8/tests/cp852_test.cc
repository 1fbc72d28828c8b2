/*
 * Checks the conversions between code page 852 and UTF-8 in both directions, with the platform's
 * iconv as the reference for the character table and hand-written cases for malformed input. The
 * table tests walk all byte values and the Basic Multilingual Plane. The decoder tests run one
 * shared case list whole, cut in two at each position, and byte by byte. A decoder carries an
 * unfinished sequence from one append to the next, so finishUtf8 has to follow the last append.
 */
#include "text/cp852.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "utf8/tests/iconv_convert.h"

namespace kvadrix5 {
namespace {

using testing::iconvConvert;

std::string toUtf8(std::string_view cp852) {
  std::string out;
  appendCp852AsUtf8(out, cp852);
  return out;
}

std::string toCp852(std::string_view utf8) {
  Utf8Decoder decoder;
  std::string out;
  appendUtf8AsCp852(decoder, out, utf8);
  // Without this call a sequence cut by the end would vanish: "a\xC5" has to give "a?", not "a".
  finishUtf8(decoder, out);
  return out;
}

TEST(Cp852Table, EveryUpperByteAgreesWithIconvBothWays) {
  // The counter is an int because a char could not step past 0xFF to end the loop.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    const std::string single(1, static_cast<char>(byte));
    const std::string utf8 = iconvConvert("UTF-8", "CP852", single);
    EXPECT_EQ(toUtf8(single), utf8);
    EXPECT_EQ(toCp852(utf8), single);
    EXPECT_EQ(iconvConvert("CP852", "UTF-8", toUtf8(single)), single);
  }
}

TEST(Cp852Table, AsciiPassesUnchangedBothWays) {
  std::string ascii;
  // The string starts with a NUL byte, so it is built by length and never passed as a C string.
  for (int byte = 0; byte < 0x80; ++byte) ascii += static_cast<char>(byte);
  EXPECT_EQ(iconvConvert("UTF-8", "CP852", ascii), ascii);
  EXPECT_EQ(toUtf8(ascii), ascii);
  EXPECT_EQ(toCp852(ascii), ascii);
}

// Every character of the Basic Multilingual Plane: the byte iconv gives it,
// or "?" where iconv finds none, so no character is missing from the table
// and none is mapped that code page 852 lacks.
TEST(Cp852Table, EveryOtherCharacterIsQuestionMarkAsIconvFindsNoByte) {
  // Naming the byte order matches the low-byte-first input built below: U+0151 goes in as 51 01 00
  // 00.
  iconv_t cd = ::iconv_open("CP852", "UTF-32LE");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int mapped = 0;
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    // Surrogates are not characters, so UTF-32 has no valid form for them to compare.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF), 0, 0};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = sizeof in, outLeft = sizeof out;
    // The all-null call that follows puts the descriptor back in its initial state, so one
    // character's failure cannot affect the next.
    const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // out[0] is read only after a success; a failed conversion leaves it unset.
    const char expected = done == static_cast<std::size_t>(-1) ? '?' : out[0];
    if (done != static_cast<std::size_t>(-1)) {
      ASSERT_EQ(sizeof out - outLeft, 1u) << std::hex << static_cast<unsigned>(c);
      ++mapped;
    }
    ASSERT_EQ(cp852Byte(c), expected) << std::hex << static_cast<unsigned>(c);
  }
  ::iconv_close(cd);
  // One character for each byte from 0x80 to 0xFF. Were iconv to refuse everything, the loop alone
  // would pass with "?" throughout.
  EXPECT_EQ(mapped, 128);
}

struct DecodeCase {
  const char* what;
  // Built from a literal, the view ends at the first NUL, so a case cannot contain one.
  std::string_view utf8;
  std::string_view cp852;
};

// A character outside the code page costs one "?", however many bytes it has. Malformed input
// costs one "?" per longest valid beginning, and the byte that breaks it is read afresh: F0 9F 98
// gives one "?", then C3 A1 still gives á. In ED A0 80 the A0 cannot follow ED, so each byte
// counts alone. Literals are split where a following letter would be read as part of the hex
// escape.
const DecodeCase kDecodeCases[] = {
    {"control characters", "a\r\n\t\x1a" "b", "a\r\n\t\x1a" "b"},
    {"Hungarian letters", "Árvíztűrő tükörfúrógép", "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p"},
    {"no-break space", "\xC2\xA0", "\xFF"},
    {"box drawing", "╬■", "\xCE\xFE"},
    {"three bytes not in the code page", "a€b", "a?b"},
    {"two bytes not in the code page", "ñ", "?"},
    {"four bytes", "x😀y", "x?y"},
    {"lone continuation bytes", "\x80\xBF" "a", "??a"},
    {"bytes that never begin a sequence", "\xC0\xC1\xF5\xFE\xFF", "?????"},
    {"overlong two bytes", "\xC0\xAF", "??"},
    {"overlong three bytes", "\xE0\x80\xAF", "???"},
    {"overlong three bytes at the edge", "\xE0\x9F\xBF", "???"},
    {"shortest three bytes", "\xE0\xA0\x80", "?"},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", "????"},
    {"surrogate", "\xED\xA0\x80", "???"},
    {"beyond 10FFFF", "\xF4\x90\x80\x80", "????"},
    {"largest code point", "\xF4\x8F\xBF\xBF", "?"},
    {"two bytes cut by ASCII", "\xC5" "A", "?A"},
    {"three bytes cut by a line end", "\xC5\xB1\xE2\x82\n", "\xFB?\n"},
    {"four bytes cut by a new lead byte", "\xF0\x9F\x98\xC3\xA1", "?\xA0"},
    {"two bytes cut by the end", "a\xC5", "a?"},
    {"four bytes cut by the end", "\xF0\x9F\x98", "?"},
};

TEST(Utf8Decoder, ConvertsWholeInput) {
  for (const DecodeCase& c : kDecodeCases) {
    EXPECT_EQ(toCp852(c.utf8), c.cp852) << c.what;
  }
}

// A chunk may end anywhere, inside a sequence too: the result is the same.
TEST(Utf8Decoder, KeepsSequencesAcrossChunks) {
  for (const DecodeCase& c : kDecodeCases) {
    // Both ends are included, so an empty chunk is also tried first and last. For "x😀y", cuts 2 to
    // 4 fall inside the emoji.
    for (std::size_t cut = 0; cut <= c.utf8.size(); ++cut) {
      Utf8Decoder decoder;
      std::string out;
      appendUtf8AsCp852(decoder, out, c.utf8.substr(0, cut));
      appendUtf8AsCp852(decoder, out, c.utf8.substr(cut));
      finishUtf8(decoder, out);
      EXPECT_EQ(out, c.cp852) << c.what << ", cut at " << cut;
    }
    Utf8Decoder decoder;
    std::string out;
    // The view points at the loop variable, which the next byte replaces, so the decoder must keep
    // the value itself, not a pointer to it.
    for (char byte : c.utf8) appendUtf8AsCp852(decoder, out, std::string_view(&byte, 1));
    finishUtf8(decoder, out);
    EXPECT_EQ(out, c.cp852) << c.what << ", byte by byte";
  }
}

TEST(Utf8Decoder, HoldsAnUnfinishedSequenceUntilItEnds) {
  Utf8Decoder decoder;
  std::string out;
  // C5 opens a two-byte sequence, so it yields neither a letter nor a "?" yet.
  appendUtf8AsCp852(decoder, out, "ab\xC5");
  EXPECT_EQ(out, "ab");
  appendUtf8AsCp852(decoder, out, "\x91");
  EXPECT_EQ(out, "ab\x8B");  // ő
  // With nothing held back, finishing adds no "?".
  finishUtf8(decoder, out);
  EXPECT_EQ(out, "ab\x8B");
}

}  // namespace
}  // namespace kvadrix5
