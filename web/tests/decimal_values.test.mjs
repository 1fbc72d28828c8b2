// The texts of a decimal run's cells as the page's tables ask for them:
// the doubles of the record line handed to the companions' module
// (kvadrix5DecimalValues, loaded under node) give, at every number of
// decimals, the values that the record line's own text gives
// (kvadrix5Values), on the cells where rounding and signs are decided:
// -0.0, a negative that rounds to zero, halves, the scientific form from
// 2^120 on, a subnormal-sized power of two, and a step's results.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build-release/kvadrix5 node --test web/tests/decimal_values.test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import test from 'node:test';

import {companionCalls} from '../page/companions.js';
import {nativeRecord} from './driver.mjs';
import {webBuild} from './support.mjs';

const require = createRequire(import.meta.url);

const kCells = [
  ['-0', '0.00005', '-0.00004', '1400000000000000000000000000000000000'],
  ['2.5', '0.000000059604644775390625', '-123456789.987654321', '99999.99995'],
  ['-2000000000000000000000000000000000000', '0.125', '-0.5', '0.0000001'],
];

test('a decimal run\'s doubles give the texts of the record\'s own cells, at 0 to 17 decimals', async () => {
  const create = require(path.join(webBuild, 'kvadrix5-companions.js'));
  const wasmBinary = fs.readFileSync(path.join(webBuild, 'kvadrix5-companions.wasm'));
  const calls = companionCalls(await create({wasmBinary, print: () => {}, printErr: () => {}}));
  // Typed at the prompts, then one step on (2, 1).
  const answers = ['n', 'n', 'n', String(kCells.length), String(kCells[0].length), 't', ...kCells.flat(), 'e',
                   '2', '1', 'n'];
  const lines = fs.readFileSync(nativeRecord(Buffer.from(answers.join('\n') + '\n', 'latin1')), 'utf8')
      .trimEnd().split('\n');
  assert.equal(lines.length, 2);
  const forms = new Set();
  for (const line of lines) {
    const cellsText = line.slice(line.indexOf('"cells":') + '"cells":'.length, -1);
    const rows = JSON.parse(line).cells;
    for (let decimals = 0; decimals <= 17; ++decimals) {
      const exact = calls.values('decimal', cellsText, decimals);
      assert.deepEqual(calls.decimalValues(rows, decimals), exact, `${decimals} decimals`);
      for (const value of exact.flat()) forms.add(value.form + (value.negative ? '-' : '+'));
    }
  }
  // The cases are there: both signs, and the scientific form.
  assert.deepEqual([...forms].sort(), ['digits+', 'digits-', 'scientific+', 'scientific-']);
});
