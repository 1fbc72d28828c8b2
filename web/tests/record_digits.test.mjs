// The run record's doubles from the WebAssembly build under node: every
// power of two, subnormal to the largest, entered from a data file, must
// stand in the record as the shortest text that reads back, laid out as
// Python's repr. The shortest digits come from JavaScript's own
// Number.prototype.toExponential(), which gives as many digits as the value
// needs to be told apart and no more, so the expectation is computed apart
// from the program's routine.
//
//   KVADRIX5_WEB_BUILD=build-web node --test web/tests/
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import {webBuild} from './support.mjs';

const runner = path.join(webBuild, 'kvadrix5-node.js');

// Python's repr of a float: fixed-point from 1e-4 to below 1e16 with ".0"
// after an integral value, otherwise d.ddd with an exponent of at least two
// digits.
function pythonRepr(value) {
  const sign = value < 0 || Object.is(value, -0) ? '-' : '';
  const [mantissa, exponentText] = Math.abs(value).toExponential().split('e');
  const digits = mantissa.replace('.', '');
  const point = Number(exponentText) + 1;  // value = 0.digits × 10^point
  if (point <= -4 || point > 16) {
    const exponent = point - 1;
    const rest = digits.length > 1 ? `.${digits.slice(1)}` : '';
    return `${sign}${digits[0]}${rest}e${exponent < 0 ? '-' : '+'}${String(Math.abs(exponent)).padStart(2, '0')}`;
  }
  if (point <= 0) return `${sign}0.${'0'.repeat(-point)}${digits}`;
  if (point < digits.length) return `${sign}${digits.slice(0, point)}.${digits.slice(point)}`;
  return `${sign}${digits}${'0'.repeat(point - digits.length)}.0`;
}

test('the layout of the expectation is Python\'s repr', () => {
  const cases = [[0, '0.0'], [-0, '-0.0'], [100, '100.0'], [0.0001, '0.0001'], [0.00001, '1e-05'],
                 [1e16, '1e+16'], [2 ** -24, '5.960464477539063e-08'], [5e-324, '5e-324'],
                 [1234567890123456, '1234567890123456.0'], [-1.5e300, '-1.5e+300']];
  for (const [value, text] of cases) assert.equal(pythonRepr(value), text);
});

// The cell texts of a record line, row by row: decimal cells hold no comma
// or bracket.
function cellTexts(line) {
  const cells = line.slice(line.indexOf('"cells":[') + '"cells":['.length, line.length - 2);
  return cells.replace(/[[\]]/g, '').split(',');
}

// A 30 × 30 tableau whose first row is 1, 0, …, 0, so that the one pivot
// step on (1, 1) leaves the other rows as they are; they hold 870 powers of
// two from 2^first on.
function run(first) {
  const powers = Array.from({length: 29 * 30}, (_, k) => 2 ** (first + k));
  const rows = [[1, ...Array(29).fill(0)].join(' ')];
  for (let i = 0; i < 29; ++i) rows.push(powers.slice(30 * i, 30 * i + 30).map(String).join(' '));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kvadrix5-web-digits-'));
  try {
    fs.writeFileSync(path.join(scratch, 'data.txt'), `30\r\n30\r\n${rows.join('\r\n')}\r\n`);
    const answers = 'n\nn\ni\ndata.txt\nt\ne\n1\n1\nn\n';
    const result = spawnSync(process.execPath, ['--no-experimental-fetch', runner, '--record', 'run.jsonl'], {
      cwd: scratch, input: answers, timeout: 60000,
    });
    assert.equal(result.error, undefined);
    assert.equal(result.status, 0, String(result.stderr));
    const lines = fs.readFileSync(path.join(scratch, 'run.jsonl'), 'latin1').split('\n');
    assert.equal(lines.length, 3);  // the entered tableau, the step, the empty text after the last LF
    return {powers, lines: lines.slice(0, 2)};
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

// 2^-1074 … 2^1023 in three runs.
for (const first of [-1074, -1074 + 870, 1023 - 869]) {
  test(`every power of two from 2^${first} on is written shortest`, () => {
    const {powers, lines} = run(first);
    // The entered tableau holds the powers below its first row; the step
    // has cleared their column, and every text of both is shortest.
    assert.deepEqual(cellTexts(lines[0]).slice(30), powers.map(pythonRepr));
    for (const line of lines) {
      const texts = cellTexts(line);
      assert.equal(texts.length, 900);
      for (const text of texts) assert.equal(pythonRepr(Number(text)), text);
    }
  });
}
