// Code page 852 and Unicode, both ways, from the program's own table
// (text/cp852.h; web/build.py hands it over as the code points of the
// bytes 0x80 to 0xFF). The bytes below 0x80 are ASCII. Every code point of
// the table lies below 0x10000, so each byte is one UTF-16 unit.
export function cp852Codec(upper) {
  if (upper.length !== 128) throw new Error('code page 852 table: 128 entries expected');
  const unitOfByte = new Uint16Array(256);
  const byteOfCodePoint = new Map();
  for (let byte = 0; byte < 256; ++byte) {
    unitOfByte[byte] = byte < 0x80 ? byte : upper[byte - 0x80];
    byteOfCodePoint.set(unitOfByte[byte], byte);
  }
  const kQuestionMark = 0x3f;
  const kChunk = 8192;  // units per String.fromCharCode call

  return {
    // The Unicode text of code page 852 bytes.
    decode(bytes) {
      const units = new Uint16Array(bytes.length);
      for (let i = 0; i < bytes.length; ++i) units[i] = unitOfByte[bytes[i]];
      let text = '';
      for (let i = 0; i < units.length; i += kChunk) {
        text += String.fromCharCode.apply(null, units.subarray(i, i + kChunk));
      }
      return text;
    },
    // The byte of one code point; "?" for one that code page 852 lacks.
    byteOf(codePoint) {
      const byte = byteOfCodePoint.get(codePoint);
      return byte === undefined ? kQuestionMark : byte;
    },
    // The characters of a text that code page 852 lacks, each once, in
    // their order.
    lacking(text) {
      const found = [];
      for (const character of text) {
        if (!byteOfCodePoint.has(character.codePointAt(0)) && !found.includes(character)) found.push(character);
      }
      return found;
    },
    // The code page 852 bytes of a text, "?" for each character it lacks.
    encode(text) {
      const bytes = [];
      for (const character of text) bytes.push(this.byteOf(character.codePointAt(0)));
      return Uint8Array.from(bytes);
    },
  };
}

