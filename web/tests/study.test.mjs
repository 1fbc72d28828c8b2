// The exports and the check of the page against the companion programs
// themselves, in headless Chromium: each format downloaded (and one copied
// and pasted back with the keys) equals what kvadrix5-export writes for the
// native program's record of the same answers, the tables' cells are its
// texts at the decimals asked for, and a tableau of one's own is checked
// as kvadrix5-check checks it, with exactly its differing cells marked; the
// help for the step is kvadrix5-assist's, its pick typed by its button.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build/kvadrix5 node --test web/tests/
//
// kvadrix5-export, kvadrix5-check and kvadrix5-assist are the ones beside
// KVADRIX5_NATIVE.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {
  addByButton, closePage, downloaded, expectEnded, kTimeout, nativeCompanion, nativeRecord, openPage,
  pressWithControl, scratchDirectory, sessionInput, showStep, shownTable,
  typeLines, waitForSteps,
} from './driver.mjs';
import {codec, repository} from './support.mjs';

// A session typed to its end in a page, and the native program's record
// of the same answers.
async function typedSessionAndRecord(name) {
  const lines = sessionInput(name);
  const record = nativeRecord(Buffer.from(codec.encode(lines.join('\n') + '\n')));
  const opened = await openPage();
  await typeLines(opened.page, lines);
  await expectEnded(opened.page, 0);
  return {opened, record};
}

async function openPanel(page, id) {
  if (!await page.$eval(`#${id}`, (details) => details.open)) await page.click(`#${id} summary`);
}

async function setDecimals(page, count) {
  await page.click('#decimals', {clickCount: 3});
  await page.keyboard.type(String(count));
  await page.keyboard.press('Tab');
}

// The page's export of the format and scope, downloaded.
async function pageExport(opened, format, scope, name) {
  await opened.page.select('#export-format', format);
  await opened.page.select('#export-scope', scope);
  await opened.page.click('#export-download');
  return (await downloaded(opened, name)).toString('utf8');
}

// The page's formats, kvadrix5-export's options for them, and how the
// downloaded file's name ends: each format its own name.
const kFormats = {
  'latex': [['--format', 'latex'], '.tex'],
  'latex-standalone': [['--format', 'latex', '--standalone'], '-teljes.tex'],
  'markdown': [['--format', 'markdown'], '.md'],
  'csv': [['--format', 'csv'], '.csv'],
  'csv-semicolon': [['--format', 'csv', '--separator', ';'], '-pontosvesszo.csv'],
  'html': [['--format', 'html'], '.html'],
};

for (const {name, decimals, shown} of [
  {name: 'keyboard_rational_transcript', decimals: 4, shown: 1},
  {name: 'keyboard_decimal', decimals: 2, shown: 0},
]) {
  test(`every export of ${name} equals kvadrix5-export's, the tableau shown and the whole run`, async () => {
    const {opened, record} = await typedSessionAndRecord(name);
    const {page} = opened;
    await showStep(page, shown);
    await openPanel(page, 'export-panel');
    await setDecimals(page, decimals);
    for (const format of Object.keys(kFormats)) {
      for (const [scope, steps, file] of [['shown', String(shown), `kvadrix5-lepes-${shown}`],
                                          ['all', 'all', 'kvadrix5-futas']]) {
        const expected = nativeCompanion('kvadrix5-export',
            [...kFormats[format][0], '--steps', steps, '--decimals', String(decimals), '--language', 'hu', record]);
        assert.equal(expected.status, 0, expected.stderr);
        assert.equal(await pageExport(opened, format, scope, file + kFormats[format][1]), expected.stdout,
                     `${format}, ${scope}`);
      }
    }
    // The text is the whole run's, whichever scope is chosen.
    const text = nativeCompanion('kvadrix5-export', ['--format', 'text', '--language', 'hu', record]);
    assert.equal(text.status, 0, text.stderr);
    for (const scope of ['shown', 'all']) {
      assert.equal(await pageExport(opened, 'text', scope, 'kvadrix5-futas.txt'), text.stdout, `text, ${scope}`);
    }
    // Copied, and pasted back with Ctrl-V into the page's own text box.
    await page.select('#export-format', 'markdown');
    await page.select('#export-scope', 'shown');
    await page.click('#export-copy');
    await page.waitForFunction(() => /vágólapon/.test(document.getElementById('export-note').textContent));
    await openPanel(page, 'check-panel');
    await page.click('#check-input');
    await pressWithControl(page, 'KeyV');
    assert.equal(await page.$eval('#check-input', (area) => area.value),
                 nativeCompanion('kvadrix5-export', ['--format', 'markdown', '--steps', String(shown),
                                                     '--decimals', String(decimals), '--language', 'hu', record]).stdout);
    await closePage(opened);
  });
}

test('the tables show the exporters\' texts at the decimals asked for', async () => {
  const generated = scratchDirectory('bench');
  const made = spawnSync('python3', [path.join(repository, 'bench', 'make_sessions.py'), generated, '--steps', '3']);
  assert.equal(made.status, 0, String(made.stderr));
  const folder = path.join(generated, 'decimal');
  const data = path.join(folder, 'data.txt');
  const lines = fs.readFileSync(path.join(folder, 'answers-3.txt'), 'latin1').trimEnd().split('\n');
  const record = nativeRecord(Buffer.from(lines.join('\n') + '\n', 'latin1'), [data]);
  const opened = await openPage();
  const {page} = opened;
  await addByButton(page, [data]);
  await page.click('#terminal');
  await typeLines(page, lines);
  await expectEnded(page, 0);
  await showStep(page, 1);
  for (const decimals of [4, 0, 7]) {
    if (decimals !== 4) await setDecimals(page, decimals);
    await page.waitForFunction((d) => {
      const text = document.querySelector('#tableau tbody td').textContent;
      return d === 0 ? !text.includes('.') : text.split('.')[1]?.length === d;
    }, {}, decimals);
    // The CSV's rows: the label, then the cells' plain texts; its last
    // record is the next step's pivot.
    const csv = nativeCompanion('kvadrix5-export', ['--format', 'csv', '--steps', '1', '--decimals', String(decimals), record]);
    const expected = csv.stdout.trimEnd().split('\n').slice(1).filter((row) => !row.startsWith('pivot,'))
        .map((row) => row.split(',').slice(1));
    const cells = (await shownTable(page)).cells.map((row) => row.map((text) => text.replace('−', '-')));
    assert.deepEqual(cells, expected, `${decimals} decimals`);
  }
  await closePage(opened);
});

// keyboard_rational_transcript after its first step: A1| 1 6 -4/3, e2| 0 24/5 1/9.
const kAfterFirstStep = ['2', '3', 'A1 1 6 -4/3', 'e2 0 24/5 1/9'];

test('a tableau of one\'s own is checked as kvadrix5-check checks it, its differing cells marked', async () => {
  const {opened, record} = await typedSessionAndRecord('keyboard_rational_transcript');
  const {page} = opened;
  await waitForSteps(page, 3);
  await showStep(page, 1);
  await openPanel(page, 'check-panel');
  const mineFile = path.join(scratchDirectory('mine'), 'mine.txt');
  const cases = [
    {mine: kAfterFirstStep, anyOrder: false, marked: []},
    // Two cells changed: 6 to 5 and 1/9 to 2/18 (equal as a fraction), 24/5 to 24/7.
    {mine: ['2', '3', 'A1 1 5 -4/3', 'e2 0 24/7 2/18'], anyOrder: false, marked: [[1, 2], [2, 2]]},
    // The rows in another order, matched by their labels.
    {mine: ['2', '3', 'e2 0 24/5 1/9', 'A1 1 6 -1'], anyOrder: true, marked: [[1, 3]]},
    // Not a tableau of this step's counts: unusable, nothing marked.
    {mine: ['3', '3', '1 2 3', '4 5 6', '7 8 9'], anyOrder: false, marked: []},
  ];
  for (const {mine, anyOrder, marked} of cases) {
    const text = mine.join('\n') + '\n';
    await page.click('#check-input', {clickCount: 3});
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
    if (await page.$eval('#check-any-order', (box) => box.checked) !== anyOrder) await page.click('#check-any-order');
    await page.evaluate(() => { document.getElementById('check-report').textContent = ''; });
    await page.click('#check-button');
    await page.waitForFunction(() => document.getElementById('check-report').textContent !== '');
    fs.writeFileSync(mineFile, text);
    const native = nativeCompanion('kvadrix5-check',
        ['--decimals', '4', ...(anyOrder ? ['--any-row-order'] : []), '--language', 'hu', record, '1', mineFile]);
    const said = native.status === 2 ? native.stderr.replace(/^kvadrix5-check: /, '').replace(/\n$/, '') : native.stdout;
    assert.equal(await page.$eval('#check-report', (report) => report.textContent),
                 'A(z) 1. lépés utáni táblával összevetve:\n' + said, text);
    const shownMarks = await page.$$eval('#tableau td.differs',
        (cells) => cells.map((cell) => [Number(cell.dataset.row), Number(cell.dataset.column)]));
    assert.deepEqual(shownMarks, marked, text);
    assert.equal(native.status, marked.length > 0 ? 1 : (mine[0] === '3' ? 2 : 0));
  }
  // Another step shows no marks of this check.
  await showStep(page, 2);
  assert.equal(await page.$$eval('#tableau td.differs', (cells) => cells.length), 0);
  await closePage(opened);
});

// [A | I] of 2 1 / 1 1 in rational arithmetic, typed up to its first pivot.
const kInverseLines = ['n', 'n', 'n', '2', '4', 'r', '2 1', '1 1', '1 1', '0 1', '1 1', '1 1', '0 1', '1 1', 'e'];

test('the help for the step is kvadrix5-assist\'s, and its button types the pick as a click does', async () => {
  const opened = await openPage();
  const {page} = opened;
  await typeLines(page, kInverseLines);
  await waitForSteps(page, 1);
  assert.equal(await page.$eval('#assist-panel', (details) => details.open), false);  // closed by default
  assert.equal(await page.$$eval('#tableau td.admissible', (cells) => cells.length), 0);
  await openPanel(page, 'assist-panel');
  const answers = [...kInverseLines];
  for (let step = 0; ; ++step) {
    // The native programs on the record of the same answers, typed.
    const record = nativeRecord(Buffer.from(answers.join('\n') + '\n', 'latin1'));
    const text = nativeCompanion('kvadrix5-assist', [record]).stdout;
    const json = JSON.parse(nativeCompanion('kvadrix5-assist', ['--json', record]).stdout);
    assert.equal(json.step, step);
    await page.waitForFunction((expected) => document.getElementById('assist-report').textContent === expected,
                               {timeout: kTimeout}, text);
    const marked = (selector) => page.$$eval(selector,
        (cells) => cells.map((cell) => [Number(cell.dataset.row), Number(cell.dataset.column)]));
    assert.deepEqual(await marked('#tableau td.admissible'), json.admissible.map((cell) => [cell.row, cell.column]));
    const pick = json.suggested;
    assert.deepEqual(await marked('#tableau td.suggested'), pick === null ? [] : [[pick.row, pick.column]]);
    if (pick === null) break;
    await page.click('#assist-type');
    await waitForSteps(page, step + 2);
    answers.push(...(step > 0 ? ['y'] : []), String(pick.row), String(pick.column));
  }
  // The last tableau's help reads off the inverse: the pivots were (1, 1), (2, 2).
  assert.deepEqual(answers.slice(kInverseLines.length), ['1', '1', 'y', '2', '2']);
  assert.match(await page.$eval('#assist-report', (report) => report.textContent), /\n  A1: 1 -1\n  A2: -1 2\n/);
  // Another view, refused as the assistant refuses it, marks nothing.
  await page.select('#assist-view', 'lp');
  await page.select('#assist-rule', 'largest');
  await page.waitForFunction(() => document.getElementById('assist-report').textContent.startsWith('kvadrix5-assist: '),
                             {timeout: kTimeout});
  assert.equal(await page.$$eval('#tableau td.admissible, #tableau td.suggested', (cells) => cells.length), 0);
  await closePage(opened);
});
