// What the web tests share: where the repository and the web build are, the
// code page 852 table of the build, and the program's byte form of the
// readable expected texts.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {cp852Codec} from '../page/cp852.js';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webBuild = path.resolve(process.env.KVADRIX5_WEB_BUILD ?? path.join(repository, 'build-web'));

export const codec = cp852Codec(JSON.parse(fs.readFileSync(path.join(webBuild, 'cp852-table.json'), 'utf8')));

// A file's text, or the empty text when there is none.
export function readIfPresent(file) {
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
}

// UTF-8 text with LF line ends -> code page 852 bytes with CR LF. A character
// that code page 852 lacks is a mistake in the test, not a "?".
export function programText(text) {
  for (const character of text) {
    const codePoint = character.codePointAt(0);
    if (codePoint !== 0x3f && codec.byteOf(codePoint) === 0x3f) {
      throw new Error(`no code page 852 byte for U+${codePoint.toString(16)}`);
    }
  }
  return Buffer.from(codec.encode(text.replace(/\n/g, '\r\n')));
}

// Bytes as text for comparisons that show readable differences. Every byte
// has its own character, so equal texts mean equal bytes.
export function shown(bytes) {
  return codec.decode(bytes);
}
