// The grid's parsing under node: which cells each arithmetic takes (as the
// data file reader reads them), rows pasted from a spreadsheet or a text
// file, the 30 × 30 limit, and the data file written.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {cellProblem, dataFileText, firstBadCell, pastedRows, resized, withPasted} from '../page/grid.js';

test('a cell is a number of its arithmetic, or its problem is named', () => {
  const cases = [
    // [text, decimal's problem, rational's problem]
    ['2', null, null], [' -3 ', null, null], ['+7', null, null],
    ['-3.5', null, 'nem egész szám'], ['.125', null, 'nem egész szám'], ['1e-3', null, 'nem egész szám'],
    ['2E+5', null, 'nem egész szám'],
    ['', 'üres', 'üres'], ['  ', 'üres', 'üres'],
    ['1,5', 'tizedesvessző helyett pont kell', 'tizedesvessző helyett pont kell'],
    ['3/4', 'nem szám', 'racionális futásban egyelőre csak egész szám'],
    ['2x', 'nem szám', 'nem egész szám'], ['2.', 'nem szám', 'nem egész szám'], ['e5', 'nem szám', 'nem egész szám'],
    ['$FF', 'nem szám', 'nem egész szám'], ['1 2', 'nem szám', 'nem egész szám'],
    ['1e400', 'túl nagy', 'nem egész szám'],
    ['2147483647', null, null], ['-2147483648', null, null],
    ['2147483648', null, 'túl nagy: legfeljebb 2147483647 lehet'],
  ];
  for (const [text, decimal, rational] of cases) {
    assert.equal(cellProblem(text, 'decimal'), decimal, `decimal ${JSON.stringify(text)}`);
    assert.equal(cellProblem(text, 'rational'), rational, `rational ${JSON.stringify(text)}`);
  }
});

test('the first bad cell is found row by row', () => {
  assert.equal(firstBadCell([['1', '2'], ['3', '4']], 'decimal'), null);
  assert.deepEqual(firstBadCell([['1', '2'], ['x', '']], 'decimal'), {row: 2, column: 1, problem: 'nem szám'});
  assert.deepEqual(firstBadCell([['1', '0.5']], 'rational'), {row: 1, column: 2, problem: 'nem egész szám'});
});

test('pasted rows split at tabs, or at blanks where a line has none', () => {
  assert.deepEqual(pastedRows('1\t2\t3\r\n4\t5\t6\r\n'), [['1', '2', '3'], ['4', '5', '6']]);
  assert.deepEqual(pastedRows('  1  2 3\n4 5   6\n\n'), [['1', '2', '3'], ['4', '5', '6']]);
  assert.deepEqual(pastedRows('1\t\t3\r-2.5\t 7 '), [['1', '', '3'], ['-2.5', '7']]);
});

test('a paste fills from its cell and makes the grid larger, but never past 30 rows or columns', () => {
  const grid = resized([], 2, 2);
  assert.deepEqual(withPasted(grid, {row: 1, column: 1}, [['7', '8'], ['9']]).cells,
                   [['', '', ''], ['', '7', '8'], ['', '9', '']]);
  const full = Array.from({length: 30}, () => Array(30).fill('1'));
  assert.equal(withPasted(grid, {row: 0, column: 0}, full).cells.length, 30);
  const tooLong = Array.from({length: 31}, () => ['1']);
  assert.match(withPasted(grid, {row: 0, column: 0}, tooLong).error, /31 sort és 2 oszlopot.*legfeljebb 30 × 30.*Semmi sem változott/);
  assert.match(withPasted(grid, {row: 0, column: 29}, [['1', '2']]).error, /31 oszlopot/);
});

test('the grid changes its counts keeping the cells that stay', () => {
  assert.deepEqual(resized([['1', '2'], ['3', '4']], 3, 1), [['1'], ['3'], ['']]);
});

test('the data file holds the counts on lines of their own, then the rows', () => {
  assert.equal(dataFileText([[' 1', '-2.5'], ['3e2', '4']]), '2\n2\n1 -2.5\n3e2 4\n');
});
