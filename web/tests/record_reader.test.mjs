// The record reader under node: each whole line as its object and text,
// however the bytes arrive, and the first line that is not JSON ending it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {recordReader} from '../page/record.js';

function reader() {
  const lines = [];
  const errors = [];
  return {lines, errors, take: recordReader((object, text) => lines.push([object, text]), '"cells":', (e) => errors.push(e)).take};
}

test('lines are handed on as their line feeds arrive, whatever the chunks', () => {
  const text = '{"step":0,"labels":["é1"]}\n{"step":1,"cells":[[1.5]]}\n';
  const whole = Buffer.from(text);
  for (const size of [1, 2, 3, 7, whole.length]) {
    const read = reader();
    for (let i = 0; i < whole.length; i += size) read.take(Uint8Array.from(whole.subarray(i, i + size)));
    assert.deepEqual(read.lines, [[{step: 0, labels: ['é1']}, '{"step":0,"labels":["é1"]}'],
                                  [{step: 1, cells: [[1.5]]}, '{"step":1,"cells":[[1.5]]}']], `chunks of ${size}`);
    assert.deepEqual(read.errors, []);
  }
  const partial = reader();
  partial.take(Buffer.from('{"step":0}\n{"st'));
  assert.equal(partial.lines.length, 1, 'a line without its line feed waits');
});

test('a line that is not JSON is reported once, and nothing after it is read', () => {
  const read = reader();
  read.take(Buffer.from('{"step":0}\n{"step":\n{"step":2}\n'));
  read.take(Buffer.from('{"step":3}\n'));
  assert.deepEqual(read.lines.map(([object]) => object), [{step: 0}]);
  assert.equal(read.errors.length, 1);
  assert.ok(read.errors[0] instanceof SyntaxError);
});

test('a line\'s cells are read from their own text, which keeps integers of any length', () => {
  const numerator = '1234567890123456789012345678901234567890';
  const cellsText = `[[[${numerator},7],[-3,1]],[[0,1],[5,2]]]`;
  const line = `{"arithmetic":"rational","step":2,"rowLabels":["e1","A2"],"cells":${cellsText}}`;
  const read = reader();
  read.take(Buffer.from(line + '\n'));
  const [[object, text]] = read.lines;
  assert.equal(text, line);
  assert.equal(object.cellsText, cellsText);
  assert.deepEqual(object, {arithmetic: 'rational', step: 2, rowLabels: ['e1', 'A2'],
                            cells: [[[Number(numerator), 7], [-3, 1]], [[0, 1], [5, 2]]]});
  // A line laid out otherwise is read whole.
  const other = reader();
  other.take(Buffer.from('{"cells":[[1,2]],"step":0}\n'));
  assert.deepEqual(other.lines[0][0], {cells: [[1, 2]], step: 0});
  assert.equal(other.lines[0][0].cellsText, '[[1,2]]');
});
