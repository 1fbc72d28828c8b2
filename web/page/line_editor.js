// The terminal's line editing, as a console in line mode does it: typed
// characters are collected and echoed, Backspace takes the last one back,
// CR, LF or CR LF ends the line (handed on with a line feed), Ctrl-D ends
// the input (what is typed of the line goes first), Ctrl-C interrupts.
// Escape sequences (arrows, function keys, Alt with a key) are not taken
// into the line. The line holds code page 852 bytes: a character the code
// page lacks becomes "?", and the echo shows what the program will read.

const kLineFeed = 0x0a;

// The length of the escape sequence at text[i]: ESC [ with parameters and a
// final character, ESC O and one character, or ESC and one character.
function escapeLength(text, i) {
  if (text[i + 1] === '[') {
    let j = i + 2;
    while (j < text.length && text.charCodeAt(j) >= 0x20 && text.charCodeAt(j) <= 0x3f) ++j;
    return j + 1 - i;
  }
  return text[i + 1] === 'O' ? 3 : 2;
}

// Edits `line` (an array of bytes, changed in place) by the text typed.
// Returns the echo for the terminal, the lines completed ({bytes, ended}:
// bytes with their line feed, or, ended, the last bytes before Ctrl-D), and
// whether Ctrl-C came. Nothing after Ctrl-C or Ctrl-D is taken.
export function editLine(line, text, codec) {
  let echo = '';
  const lines = [];
  let interrupted = false;
  for (let i = 0; i < text.length;) {
    if (text[i] === '\x1b') {
      i += escapeLength(text, i);
      continue;
    }
    const codePoint = text.codePointAt(i);
    i += codePoint > 0xffff ? 2 : 1;
    if (codePoint === 0x0d || codePoint === 0x0a) {
      if (codePoint === 0x0d && text[i] === '\n') ++i;  // CR LF is one line end
      echo += '\r\n';
      lines.push({bytes: Uint8Array.from([...line, kLineFeed]), ended: false});
      line.length = 0;
    } else if (codePoint === 0x7f || codePoint === 0x08) {
      if (line.length > 0) {
        line.pop();
        echo += '\b \b';
      }
    } else if (codePoint === 0x03) {
      echo += '^C\r\n';
      interrupted = true;
      break;
    } else if (codePoint === 0x04) {
      lines.push({bytes: Uint8Array.from(line), ended: true});
      line.length = 0;
      break;
    } else if (codePoint >= 0x20) {
      const byte = codec.byteOf(codePoint);
      line.push(byte);
      echo += codec.decode([byte]);
    }
  }
  return {echo, lines, interrupted};
}

// The text that types an answer again: its bytes without the line feed,
// then Enter, or Ctrl-D for the input's end.
export function retyped({bytes, ended}, codec) {
  return codec.decode(bytes.filter((byte) => byte !== kLineFeed)) + (ended ? '\x04' : '\r');
}
