// The terminal's line editing under node: what a typed text leaves in the
// line, the lines it hands on, the echo, and where Ctrl-C and Ctrl-D stop it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {cp852Codec} from '../page/cp852.js';
import {editLine, retyped} from '../page/line_editor.js';

// A code page of the codec's shape: é at 0x82 as in code page 852, the rest
// of the upper half letters the tests never type.
const upper = Array.from({length: 128}, (_, i) => 0x100 + i);
upper[0x82 - 0x80] = 0xe9;
const codec = cp852Codec(upper);

const bytes = (text) => [...text].map((c) => c.charCodeAt(0));

test('typed text becomes lines of bytes, echoed as the program will read them', () => {
  const cases = [
    // [typed, lines handed on, line left, echo]
    ['abc\r', [bytes('abc\n')], [], 'abc\r\n'],
    ['12\r\n3\n4\r\r', [bytes('12\n'), bytes('3\n'), bytes('4\n'), bytes('\n')], [], '12\r\n3\r\n4\r\n\r\n'],
    ['ab\x7fc\bd', [], bytes('ad'), 'ab\b \bc\b \bd'],
    ['\x7f\x08x', [], bytes('x'), 'x'],
    ['a\x1b[Db\x1b[1;5Cc\x1bOPd\x1bxe', [], bytes('abcde'), 'abcde'],
    ['é ñ😀\r', [[0x82, 0x20, 0x3f, 0x3f, 0x0a]], [], 'é ??\r\n'],
    ['\tx\x01', [], bytes('x'), 'x'],
  ];
  for (const [typed, lines, left, echo] of cases) {
    const line = [];
    const result = editLine(line, typed, codec);
    assert.deepEqual(result.lines.map((l) => [...l.bytes]), lines, JSON.stringify(typed));
    assert.ok(result.lines.every((l) => !l.ended));
    assert.deepEqual(line, left, JSON.stringify(typed));
    assert.equal(result.echo, echo, JSON.stringify(typed));
    assert.equal(result.interrupted, false);
  }
});

test('a line goes on from what was typed before', () => {
  const line = bytes('ab');
  const result = editLine(line, '\x7fc\r', codec);
  assert.deepEqual(result.lines.map((l) => [...l.bytes]), [bytes('ac\n')]);
});

test('Ctrl-D ends the input with what is typed of the line, Ctrl-C interrupts; nothing after either is taken', () => {
  const line = [];
  const ended = editLine(line, 'x\ry\x04z\r', codec);
  assert.deepEqual(ended.lines.map((l) => [[...l.bytes], l.ended]), [[bytes('x\n'), false], [bytes('y'), true]]);
  assert.deepEqual(line, []);
  assert.equal(ended.echo, 'x\r\ny');

  const atStart = editLine([], '\x04', codec);
  assert.deepEqual(atStart.lines.map((l) => [[...l.bytes], l.ended]), [[[], true]]);

  const kept = [];
  const interrupted = editLine(kept, '1\r2\x033\r', codec);
  assert.equal(interrupted.interrupted, true);
  assert.deepEqual(interrupted.lines.map((l) => [...l.bytes]), [bytes('1\n')]);
  assert.equal(interrupted.echo, '1\r\n2^C\r\n');
});

test('an answer is typed again as it was given', () => {
  for (const typed of ['abc\r', 'é\r', '\r', 'x\x04', '\x04']) {
    const first = editLine([], typed, codec).lines[0];
    const again = editLine([], retyped(first, codec), codec).lines[0];
    assert.deepEqual([[...again.bytes], again.ended], [[...first.bytes], first.ended], JSON.stringify(typed));
  }
});
