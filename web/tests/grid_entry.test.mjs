// "Táblázat megadása" in headless Chromium through real input: a tableau
// typed into the grid and one pasted from a spreadsheet's text give the
// screen and the transcript of a student who typed the same answers with
// the same data file; bad cells keep Indítás disabled and are named; a
// paste past 30 rows says so and keeps nothing.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build/kvadrix5 node --test web/tests/
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {
  addByButton, closePage, download, expectEnded, kTimeout, nativeFile, openPage, pageState, pressWithControl,
  scratchDirectory, terminalLines, typeLines,
} from './driver.mjs';
import {codec} from './support.mjs';

const cell = (row, column) => `#grid-cells input[aria-label="A(${row}, ${column})"]`;

async function setCount(page, selector, value) {
  await page.click(selector, {clickCount: 3});
  await page.keyboard.type(String(value));
  await page.keyboard.press('Tab');
}

// Puts the text on the clipboard by the keyboard: typed into the page's
// own text box, selected and copied.
async function copied(page, text) {
  if (!await page.$eval('#check-panel', (details) => details.open)) await page.click('#check-panel summary');
  await page.evaluate((value) => {
    const area = document.getElementById('check-input');
    area.value = value;
  }, text);
  await page.focus('#check-input');
  await pressWithControl(page, 'KeyA');
  await pressWithControl(page, 'KeyC');
}

// The answers up to the display question, and the data file they name,
// typed in a page of its own with the file added: the terminal's lines, once
// the rest is typed too.
async function typedScreen(answers, dataText, rest) {
  const file = path.join(scratchDirectory('grid'), 'tabla-1.txt');
  fs.writeFileSync(file, dataText);
  const typed = await openPage();
  await addByButton(typed.page, [file]);
  await typed.page.click('#terminal');
  await typeLines(typed.page, [...answers, ...rest]);
  await expectEnded(typed.page, 0);
  const screen = await terminalLines(typed.page);
  await closePage(typed);
  return {screen, file};
}

// Waits until the page's answers have brought the program to the display question.
async function atDisplay(page) {
  await page.waitForFunction(() => window.kvadrix5Page.state === 'waiting' && window.kvadrix5Page.asked === 'display' &&
                                   window.kvadrix5Page.runs === 2, {timeout: kTimeout});
}

test('a rational tableau typed into the grid gives the typed session, its screen and its transcript', async () => {
  const answers = ['n', 'i', 'r.txt', 'rács', 'i', 'tabla-1.txt', 'r'];
  const rest = ['e', '1', '1', 'n'];
  const {screen, file} = await typedScreen(answers, '2\n3\n1 -2 3\n4 0 6\n', rest);

  const opened = await openPage();
  const {page} = opened;
  await page.click('#grid-button');
  await setCount(page, '#grid-rows', 2);
  await setCount(page, '#grid-columns', 3);
  await page.select('#grid-arithmetic', 'rational');
  await page.click('#grid-transcript');
  await page.keyboard.type('r.txt');
  await page.keyboard.press('Tab');
  await page.keyboard.type('rács');
  await page.click(cell(1, 1));
  for (const [index, value] of ['1', '-2', '3', '4', '0', '6'].entries()) {
    if (index > 0) await page.keyboard.press('Tab');
    await page.keyboard.type(value);
  }
  assert.equal(await page.$eval('#grid-start', (button) => button.disabled), false);
  await page.click('#grid-start');
  await atDisplay(page);
  assert.match(await page.$eval('#status', (status) => status.textContent), /tabla-1\.txt beolvasva/);
  await page.click('#terminal');
  await typeLines(page, rest);
  await expectEnded(page, 0);
  assert.deepEqual(await terminalLines(page), screen);
  const input = Buffer.from(codec.encode([...answers, ...rest].join('\n') + '\n'));
  assert.ok((await download(opened, 'r.txt', 'cp852', 'r.txt')).equals(nativeFile(input, [file], 'r.txt')));
  assert.deepEqual(await page.$$eval('#file-list li', (items) => items.map((item) => item.dataset.name)),
                   ['r.txt', 'tabla-1.txt']);
  await closePage(opened);
});

test('rows pasted from a spreadsheet fill the grid and give the typed session', async () => {
  const answers = ['n', 'n', 'i', 'tabla-1.txt', 't'];
  const rest = ['e', '3', '2', 'n'];
  const {screen} = await typedScreen(answers, '3\n2\n1.5 2\n-3 4e1\n0 7\n', rest);

  const opened = await openPage();
  const {page} = opened;
  await copied(page, '1.5\t2\r\n-3\t4e1\r\n0\t7\r\n');
  await page.click('#grid-button');
  await page.click(cell(1, 1));
  await pressWithControl(page, 'KeyV');
  assert.deepEqual(await page.$$eval('#grid-cells tr', (rows) => rows.map((row) =>
      [...row.querySelectorAll('input')].map((input) => input.value))), [['1.5', '2'], ['-3', '4e1'], ['0', '7']]);
  assert.deepEqual([await page.$eval('#grid-rows', (i) => i.value), await page.$eval('#grid-columns', (i) => i.value)],
                   ['3', '2']);
  await page.click('#grid-start');
  await atDisplay(page);
  await page.click('#terminal');
  await typeLines(page, rest);
  await expectEnded(page, 0);
  assert.deepEqual(await terminalLines(page), screen);
  await closePage(opened);
});

test('a bad cell keeps Indítás disabled and is named; a paste past 30 rows says so and keeps nothing', async () => {
  const opened = await openPage();
  const {page} = opened;
  await page.click('#grid-button');
  const state = () => page.evaluate(() => ({
    disabled: document.getElementById('grid-start').disabled,
    note: document.getElementById('grid-note').textContent,
    bad: [...document.querySelectorAll('#grid-cells input[aria-invalid="true"]')].map((i) => i.getAttribute('aria-label')),
  }));
  assert.deepEqual(await state(), {disabled: true, note: 'Az Indítás addig vár, amíg minden cella szám: A(1, 1) üres.',
                                   bad: ['A(1, 1)', 'A(1, 2)', 'A(2, 1)', 'A(2, 2)']});
  await page.click(cell(1, 1));
  for (const value of ['1', '2x', '3', '1,5']) {
    await page.keyboard.type(value);
    await page.keyboard.press('Tab');
  }
  assert.deepEqual(await state(), {disabled: true, note: 'Az Indítás addig vár, amíg minden cella szám: A(1, 2) nem szám.',
                                   bad: ['A(1, 2)', 'A(2, 2)']});
  assert.equal(await page.$$eval('#grid-cells input.bad', (inputs) => inputs.length), 2, 'both are marked');
  await page.select('#grid-arithmetic', 'rational');
  await page.click(cell(1, 2), {clickCount: 3});
  await page.keyboard.type('3/4');
  await page.click(cell(2, 2), {clickCount: 3});
  await page.keyboard.type('4');
  assert.equal((await state()).note,
               'Az Indítás addig vár, amíg minden cella szám: A(1, 2) racionális futásban egyelőre csak egész szám.');
  // 31 rows pasted: said, and the grid as it was.
  await page.click('#grid-cancel');
  await copied(page, Array(31).fill('1 2').join('\n'));
  await page.click('#grid-button');
  await page.click(cell(1, 1));
  await pressWithControl(page, 'KeyV');
  assert.match((await state()).note, /^A beillesztett tábla 31 sort és 2 oszlopot adna; legfeljebb 30 × 30 lehet/);
  assert.deepEqual(await page.$$eval('#grid-cells input', (inputs) => inputs.map((input) => input.value)),
                   ['1', '3/4', '3', '4']);
  assert.equal((await pageState(page)).runs, 1, 'no run was started');
  await closePage(opened);
});
