// Code page 852 and UTF-8. The program writes and reads code page 852 bytes;
// a current terminal shows and types UTF-8. These conversions bridge the two
// without losing a character either way that code page 852 can hold. The
// same table turns the program's own texts, written in UTF-8 in the source,
// into their bytes when the program is built (cp852Text).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvadrix5 {

// The code point of every byte from 0x80 to 0xFF, indexed by the byte less
// 0x80; the bytes below 0x80 are ASCII. The program's one table of the code
// page (web/build.py hands this initializer to the web page).
inline constexpr std::array<char32_t, 128> kCp852Upper = {
    // 0x80: Ç ü é â ä ů ć ç ł ë Ő ő î Ź Ä Ć
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    // 0x90: É Ĺ ĺ ô ö Ľ ľ Ś ś Ö Ü Ť ť Ł × č
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    // 0xA0: á í ó ú Ą ą Ž ž Ę ę ¬ ź Č ş « »
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    // 0xB0: ░ ▒ ▓ │ ┤ Á Â Ě Ş ╣ ║ ╗ ╝ Ż ż ┐
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    // 0xC0: └ ┴ ┬ ├ ─ ┼ Ă ă ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    // 0xD0: đ Đ Ď Ë ď Ň Í Î ě ┘ ┌ █ ▄ Ţ Ů ▀
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    // 0xE0: Ó ß Ô Ń ń ň Š š Ŕ Ú ŕ Ű ý Ý ţ ´
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    // 0xF0: soft hyphen ˝ ˛ ˇ ˘ § ÷ ¸ ° ¨ ˙ ű Ř ř ■ no-break space
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// The Unicode code point of a byte.
constexpr char32_t cp852CodePoint(unsigned char byte) {
  return byte < 0x80 ? byte : kCp852Upper[byte - 0x80];
}

// The code page 852 byte of a code point; none for one the code page lacks.
constexpr std::optional<char> cp852ByteOf(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  // Texts are short, so a search of the 128 entries costs nothing.
  for (std::size_t i = 0; i < kCp852Upper.size(); ++i) {
    if (kCp852Upper[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

// The code page 852 byte of a code point; "?" for one the code page lacks.
constexpr char cp852Byte(char32_t codePoint) { return cp852ByteOf(codePoint).value_or('?'); }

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

// What the decoder reads for bytes that are no character: U+FFFD, which
// code page 852 lacks.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

namespace utf8_detail {

// Takes the lead byte of a sequence; false when the byte cannot begin one.
constexpr bool startSequence(Utf8Decoder& d, unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    d.needed = 1;
    d.codePoint = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    d.needed = 2;
    d.codePoint = byte & 0x0F;
    if (byte == 0xE0) d.lowerBound = 0xA0;  // else overlong
    if (byte == 0xED) d.upperBound = 0x9F;  // else a surrogate
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    d.needed = 3;
    d.codePoint = byte & 0x07;
    if (byte == 0xF0) d.lowerBound = 0x90;  // else overlong
    if (byte == 0xF4) d.upperBound = 0x8F;  // else beyond 10FFFF
  } else {
    return false;
  }
  return true;
}

}  // namespace utf8_detail

// Decodes a chunk of UTF-8, handing each character's code point to `found`
// in turn. Each invalid byte is one kReplacementCharacter, and so is each
// sequence that breaks off before its end (one for the bytes that began it;
// the byte that broke it is then read afresh).
template <typename Found>
constexpr void decodeUtf8(Utf8Decoder& d, std::string_view utf8, Found found) {
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (d.needed != 0) {
      if (byte >= d.lowerBound && byte <= d.upperBound) {
        d.codePoint = (d.codePoint << 6) | (byte & 0x3F);
        d.lowerBound = 0x80;
        d.upperBound = 0xBF;
        if (++d.seen == d.needed) {
          found(d.codePoint);
          d = Utf8Decoder{};
        }
        continue;
      }
      found(kReplacementCharacter);
      d = Utf8Decoder{};
    }
    if (byte < 0x80) {
      found(char32_t{byte});
    } else if (!utf8_detail::startSequence(d, byte)) {
      found(kReplacementCharacter);
    }
  }
}

// The end of the stream: a sequence still waiting is one kReplacementCharacter.
template <typename Found>
constexpr void finishUtf8Decoding(Utf8Decoder& d, Found found) {
  if (d.needed != 0) found(kReplacementCharacter);
  d = Utf8Decoder{};
}

// Appends the code page 852 form of a chunk of UTF-8. Each character that
// code page 852 cannot hold becomes "?", and so does each invalid byte and
// each sequence that breaks off before its end (decodeUtf8).
void appendUtf8AsCp852(Utf8Decoder& decoder, std::string& out, std::string_view utf8);

// The end of the stream: a sequence still waiting becomes "?".
void finishUtf8(Utf8Decoder& decoder, std::string& out);

namespace cp852_detail {

// Not constexpr: the build stops where a conversion reaches it, and the
// compiler's message names it.
inline void letterNotInCodePage852() {}

// A UTF-8 literal as its code page 852 bytes, converted when the program is
// built: one byte for each character, so never more than the literal's own
// bytes.
template <std::size_t N>
struct Cp852Literal {
  char bytes[N] = {};
  std::size_t size = 0;

  consteval Cp852Literal(const char8_t (&utf8)[N]) {
    char source[N] = {};
    for (std::size_t i = 0; i < N; ++i) source[i] = static_cast<char>(utf8[i]);
    const auto put = [this](char32_t codePoint) {
      const std::optional<char> byte = cp852ByteOf(codePoint);
      if (!byte) letterNotInCodePage852();
      bytes[size++] = *byte;
    };
    Utf8Decoder decoder;
    decodeUtf8(decoder, std::string_view(source, N - 1), put);
    finishUtf8Decoding(decoder, put);
  }
};

}  // namespace cp852_detail

// The code page 852 bytes of a text written in UTF-8 in the source, e.g.
// cp852Text<u8"é"> is the one byte 0x82. A letter the code page lacks stops
// the build at the text that holds it.
template <cp852_detail::Cp852Literal utf8>
inline constexpr std::string_view cp852Text{utf8.bytes, utf8.size};

}  // namespace kvadrix5
