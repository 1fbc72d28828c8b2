#include "text/cp852.h"

namespace kvadrix5 {

namespace {

// The code point of every byte from 0x80 to 0xFF, indexed by the byte less 0x80.
constexpr std::array<char32_t, 128> kCp852Upper = {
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

}  // namespace

char32_t cp852CodePoint(unsigned char byte) {
  return byte < 0x80 ? byte : kCp852Upper[byte - 0x80];
}

char cp852Byte(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  // Typed input is short, so a search of the 128 entries costs nothing.
  for (std::size_t i = 0; i < kCp852Upper.size(); ++i) {
    if (kCp852Upper[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return '?';
}

namespace {

// Code points of the table all lie below 0x10000: two or three bytes.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Takes the lead byte of a sequence; false when the byte cannot begin one.
bool startSequence(Utf8Decoder& d, unsigned char byte) {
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

}  // namespace

void appendCp852AsUtf8(std::string& out, std::string_view cp852) {
  for (char c : cp852) appendUtf8(out, cp852CodePoint(static_cast<unsigned char>(c)));
}

void appendUtf8AsCp852(Utf8Decoder& d, std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (d.needed != 0) {
      if (byte >= d.lowerBound && byte <= d.upperBound) {
        d.codePoint = (d.codePoint << 6) | (byte & 0x3F);
        d.lowerBound = 0x80;
        d.upperBound = 0xBF;
        if (++d.seen == d.needed) {
          out += cp852Byte(d.codePoint);
          d = Utf8Decoder{};
        }
        continue;
      }
      // The sequence broke off: "?" for it, and this byte starts afresh.
      out += '?';
      d = Utf8Decoder{};
    }
    if (byte < 0x80) {
      out += c;
    } else if (!startSequence(d, byte)) {
      out += '?';
    }
  }
}

void finishUtf8(Utf8Decoder& d, std::string& out) {
  if (d.needed != 0) out += '?';
  d = Utf8Decoder{};
}

}  // namespace kvadrix5
