// The record reader under node: each whole line as its object and text,
// however the bytes arrive, and the first line that is not JSON ending it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {recordReader} from '../page/record.js';

// The record's keys as the user's guide documents them.
const keys = {
  kArithmeticKey: 'arithmetic', kStepKey: 'step', kPivotKey: 'pivot', kRowKey: 'row', kColumnKey: 'column',
  kRowLabelKey: 'rowLabel', kColumnLabelKey: 'columnLabel', kRowsKey: 'rows', kColumnsKey: 'columns',
  kRowLabelsKey: 'rowLabels', kColumnLabelsKey: 'columnLabels', kCellsKey: 'cells',
};

function reader() {
  const lines = [];
  const errors = [];
  return {lines, errors, take: recordReader((object, text) => lines.push([object, text]), keys, (e) => errors.push(e)).take};
}

// A tableau as the reader gives it, from the fields a test names.
const tableau = (fields) => ({arithmetic: undefined, step: undefined, rows: undefined, columns: undefined,
                              rowLabels: undefined, columnLabels: undefined, ...fields});

test('lines are handed on as their line feeds arrive, whatever the chunks', () => {
  const text = '{"step":0,"rowLabels":["é1"]}\n{"step":1,"pivot":{"row":1,"column":1,"rowLabel":"é1","columnLabel":"x"},"cells":[[1.5]]}\n';
  const whole = Buffer.from(text);
  for (const size of [1, 2, 3, 7, whole.length]) {
    const read = reader();
    for (let i = 0; i < whole.length; i += size) read.take(Uint8Array.from(whole.subarray(i, i + size)));
    assert.deepEqual(read.lines, [[tableau({step: 0, rowLabels: ['é1'], cells: []}), '{"step":0,"rowLabels":["é1"]}'],
                                  [tableau({step: 1, pivot: {row: 1, column: 1, rowLabel: 'é1', columnLabel: 'x'},
                                            cells: [[1.5]]}), text.split('\n')[1]]], `chunks of ${size}`);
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
  assert.deepEqual(read.lines.map(([object]) => object.step), [0]);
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
  assert.deepEqual(object, tableau({arithmetic: 'rational', step: 2, rowLabels: ['e1', 'A2'],
                                    cells: [[[Number(numerator), 7], [-3, 1]], [[0, 1], [5, 2]]]}));
  // A line laid out otherwise is read whole.
  const other = reader();
  other.take(Buffer.from('{"cells":[[1,2]],"step":0}\n'));
  assert.deepEqual(other.lines[0][0], tableau({cells: [[1, 2]], step: 0}));
  assert.equal(other.lines[0][0].cellsText, '[[1,2]]');
});

test('the record\'s keys are read by the names the page is given, and by no others', () => {
  const renamed = {...keys, kStepKey: 's', kCellsKey: 'c', kPivotKey: 'p', kRowKey: 'r'};
  const lines = [];
  const take = recordReader((object) => lines.push(object), renamed, assert.fail).take;
  take(Buffer.from('{"s":1,"step":9,"p":{"r":2,"column":3},"c":[[4]]}\n'));
  assert.equal(lines[0].step, 1);
  assert.deepEqual(lines[0].pivot, {row: 2, column: 3, rowLabel: undefined, columnLabel: undefined});
  assert.deepEqual(lines[0].cells, [[4]]);
  assert.equal(lines[0].cellsText, '[[4]]');
});
