// The assistant in the page's companions' module (kvadrix5-companions.js,
// loaded under node) against the native kvadrix5-assist beside
// KVADRIX5_NATIVE: on runs of the native program, every view and layout
// answers the same text, the same JSON and the same refusals.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build-release/kvadrix5 node --test web/tests/assist.test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import test from 'node:test';

import {nativeCompanion, nativeRecord} from './driver.mjs';
import {webBuild} from './support.mjs';

const require = createRequire(import.meta.url);

// The answers of a run typed at the prompts: the cells (fractions as
// "p q" in a rational run), then each pivot.
function answers(rational, cells, pivots) {
  const lines = ['n', 'n', 'n', String(cells.length), String(cells[0].length), rational ? 'r' : 't'];
  for (const row of cells) for (const value of row) lines.push(rational ? `${value} 1` : String(value));
  lines.push('e');
  pivots.forEach(([row, column], k) => lines.push(String(row), String(column), k === pivots.length - 1 ? 'n' : 'y'));
  return Buffer.from(lines.join('\n') + '\n', 'latin1');
}

async function companions() {
  const create = require(path.join(webBuild, 'kvadrix5-companions.js'));
  const wasmBinary = fs.readFileSync(path.join(webBuild, 'kvadrix5-companions.wasm'));
  const module = await create({wasmBinary, print: () => {}, printErr: () => {}});
  return (args, record) => JSON.parse(module.ccall('kvadrix5Assist', 'string', ['string', 'string'],
                                                   [JSON.stringify(args), record]));
}

// [A | I] of a 2 x 2 matrix and a small LP with its slack columns.
const kInverse = [[2, 1, 1, 0], [1, 1, 0, 1]];
const kLp = [[1, 0, 1, 0, 0, 4], [0, 2, 0, 1, 0, 12], [3, 2, 0, 0, 1, 18], [-3, -5, 0, 0, 0, 0]];
// Each view: the options, and the step (null: the last).
const kCases = [
  {name: 'inverse', cells: kInverse, pivots: [[1, 1], [2, 2]],
   views: [[[], null], [['--json'], null], [['--rule', 'largest'], 0]]},
  {name: 'system', cells: [[1, 2, 3], [2, 4, 6]], pivots: [[1, 1]],
   views: [[['--system'], null], [['--system', '--json'], null]]},
  {name: 'lp', cells: kLp, pivots: [[2, 2], [3, 1]],
   views: [[['--lp'], 0], [['--lp', '--json'], 1], [['--lp', '--rule', 'bland'], null], [['--lp', '--rhs', '9'], null],
           [['--lp', '--rule', 'largest'], null], [['--minimize'], null]]},
];

for (const rational of [true, false]) {
  for (const {name, cells, pivots, views} of kCases) {
    test(`the page's assistant answers as kvadrix5-assist: ${name}, ${rational ? 'rational' : 'decimal'}`,
         async () => {
      const assist = await companions();
      const record = nativeRecord(answers(rational, cells, pivots));
      const text = fs.readFileSync(record, 'utf8');
      for (const [options, step] of views) {
        const view = [...options, `step ${step}`].join(' ');
        const stepArgument = step === null ? [] : [String(step)];
        const native = nativeCompanion('kvadrix5-assist', [...options, record, ...stepArgument]);
        const page = assist([...options, 'run', ...stepArgument], text);
        assert.equal(page.status, native.status, view);
        if (native.status === 0) {
          assert.equal(page.text, native.stdout, view);
        } else {
          // A refused command line is answered whole; unusable input by its message.
          const message = page.message.startsWith('kvadrix5-assist: ') ? page.message
                                                                      : `kvadrix5-assist: ${page.message}\n`;
          assert.equal(message, native.stderr, view);
        }
      }
    });
  }
}
