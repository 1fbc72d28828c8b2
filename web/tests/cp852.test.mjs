// The code page 852 codec under node, with the program's own table: the
// letters a name holds that the code page lacks, which the page refuses in
// an added file's name.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {codec} from './support.mjs';

test('the letters code page 852 lacks are named once each, in their order', () => {
  const cases = [
    ['adat.txt', []],
    ['őszi_ÁRVÍZTŰRŐ_tükörfúrógép.txt', []],  // every Hungarian letter is there
    ['naïve_ñ.txt', ['ï', 'ñ']],
    ['ñaño😀ñ€', ['ñ', '😀', '€']],
  ];
  for (const [name, lacking] of cases) assert.deepEqual(codec.lacking(name), lacking, name);
});
