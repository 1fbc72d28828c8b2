// The tables beside the terminal, in headless Chromium through real input
// events: every tableau of a run as a table (fractions, the Pattern display,
// the next pivot marked, the steps to go back to), a 30 x 30 run laid out
// without a wrapped row at three screen sizes (screenshots kept in
// build-web/screenshots/), pivots chosen by clicking cells and by Enter on
// them, "Visszalépés" and the record's device, which no typed name reaches.
// Where a run is compared with a typed one, the typed one is a real run in
// another page, and its transcript the session's expected file.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build/kvadrix5 node --test web/tests/
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {
  addByButton, cellSelector, clickCell, closePage, download, expectEnded, kTimeout, nativeFile,
  openPage, pageState, readSession, scratchDirectory, sessionFile, sessionInput, showStep,
  shownTable, terminalLines, typedScreenOf, typeLines, utf8Of, waitForSteps,
} from './driver.mjs';
import {repository, webBuild} from './support.mjs';

test('a Rational run shows each tableau with its fractions, and the steps go back to any of them', async () => {
  const opened = await openPage();
  const {page} = opened;
  const lines = sessionInput('keyboard_rational_transcript');
  await typeLines(page, lines.slice(0, 16));  // up to the first pivot
  await waitForSteps(page, 1);
  // As the session's screen shows it: " e1|    1/    2     3/    1    -2/    3 "
  assert.deepEqual(await shownTable(page), {
    caption: 'A kiinduló tábla, 2 × 3', title: 'A kiinduló tábla, 2 × 3', columnLabels: ['A1', 'A2', 'A3'], rowLabels: ['e1', 'e2'],
    cells: [['1/2', '3', '−2/3'], ['−2/3', '4/5', '1']], marked: null, steps: ['Kiinduló tábla'],
    current: '0',
  });
  await typeLines(page, lines.slice(16, 23));  // (1, 1); (2, 1) refused; (2, 2)
  await waitForSteps(page, 3);
  const last = await shownTable(page);
  assert.equal(last.caption, 'A táblázat a(z) 2. lépés után; föelem: 2. sor, 2. oszlop (e2, A2)');
  assert.deepEqual(last.rowLabels, ['A1', 'A2']);
  assert.deepEqual(last.cells, [['1', '0', '−53/36'], ['0', '1', '5/216']]);
  assert.deepEqual(last.steps, ['Kiinduló tábla', '1. lépés (e1, A1)', '2. lépés (e2, A2)']);
  await showStep(page, 1);
  const first = await shownTable(page);
  assert.deepEqual(first.cells, [['1', '6', '−4/3'], ['0', '24/5', '1/9']]);
  assert.deepEqual(first.marked, [2, 2], 'the pivot of the next step');
  assert.equal(first.title, 'A táblázat a(z) 1. lépés után; föelem: 1. sor, 1. oszlop (e1, A1) · ' +
                            'a következő föelem kiemelve: 2. sor, 2. oszlop');
  assert.equal(first.caption, first.title);
  assert.equal(first.current, '1');
  await showStep(page, 0);
  assert.deepEqual((await shownTable(page)).marked, [1, 1]);
  await closePage(opened);
});

test('the step list is one tab stop, its steps reached by the arrow keys', async () => {
  const opened = await openPage();
  const {page} = opened;
  const lines = sessionInput('keyboard_rational_transcript');
  await typeLines(page, lines.slice(0, 23));
  await waitForSteps(page, 3);
  const stops = () => page.$$eval('#step-list button', (buttons) => buttons.map((button) => button.tabIndex));
  assert.deepEqual(await stops(), [-1, -1, 0], 'the current step is the stop');
  await page.focus('#step-list button[data-step="2"]');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Enter');
  assert.equal((await shownTable(page)).current, '1');
  assert.deepEqual(await stops(), [-1, 0, -1]);
  await page.keyboard.press('Home');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.step), '0');
  await page.keyboard.press('End');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.step), '2');
  await closePage(opened);
});

test('a Pattern run shows its tableaux as o/1 cells', async () => {
  const name = 'file_rational_pattern_stdout';
  const opened = await openPage();
  const {page} = opened;
  await addByButton(page, [sessionFile(name, 'files/data.txt')]);
  await typeLines(page, sessionInput(name));
  await expectEnded(page, 0);
  // As the session's screen shows them: " e2| 1 1 1" (the file's 0.125 is
  // 1/8), then " e2| o 1 1".
  assert.deepEqual((await shownTable(page)).cells, [['1', '1', '1'], ['o', '1', '1']]);
  await showStep(page, 0);
  assert.deepEqual((await shownTable(page)).cells, [['1', '1', '1'], ['1', '1', '1']]);
  await closePage(opened);
});

// The 30 x 30 benchmark session: its data file and its answers for three
// steps, the last answer ("n") left out.
function benchSession(arithmetic) {
  const generated = scratchDirectory('bench');
  const made = spawnSync('python3', [path.join(repository, 'bench', 'make_sessions.py'), generated, '--steps', '3']);
  assert.equal(made.status, 0, String(made.stderr));
  const folder = path.join(generated, arithmetic);
  const answers = fs.readFileSync(path.join(folder, 'answers-3.txt'), 'latin1').trimEnd().split('\n');
  return {data: path.join(folder, 'data.txt'), lines: answers.slice(0, -1)};
}

// The table's layout: every cell drawn, each on one line, every row's cells
// side by side at one height, and the table wider than its scrolling box,
// which lies inside the window.
async function tableLayout(page) {
  return page.evaluate(() => {
    const scroller = document.querySelector('.table-scroll');
    const box = scroller.getBoundingClientRect();
    const rows = [...document.querySelectorAll('#tableau tbody tr')];
    const lineHeight = parseFloat(getComputedStyle(document.querySelector('#tableau td')).lineHeight) ||
                       1.3 * parseFloat(getComputedStyle(document.querySelector('#tableau td')).fontSize);
    let empty = 0;
    let tall = 0;
    let unevenRows = 0;
    for (const row of rows) {
      const cells = [...row.children];
      const tops = new Set(cells.map((cell) => Math.round(cell.getBoundingClientRect().top)));
      if (tops.size !== 1) unevenRows += 1;
      for (const cell of cells) {
        const rect = cell.getBoundingClientRect();
        if (cell.textContent.trim() === '' || rect.width === 0) empty += 1;
        // One line of text: no wrapped number.
        const content = document.createRange();
        content.selectNodeContents(cell);
        if (content.getClientRects().length > 1 &&
            new Set([...content.getClientRects()].map((r) => Math.round(r.top))).size > 1) tall += 1;
      }
    }
    return {
      rows: rows.length, columns: rows[0].querySelectorAll('td').length, empty, tall, unevenRows,
      scrollsSideways: scroller.scrollWidth > scroller.clientWidth,
      inWindow: box.left >= 0 && box.top >= 0 && box.right <= window.innerWidth + 0.5 &&
                box.bottom <= window.innerHeight + 0.5,
      lineHeight,
    };
  });
}

for (const [width, height] of [[1366, 768], [1280, 720], [390, 844]]) {
  test(`a 30 × 30 Decimal run at ${width} × ${height}: every cell, the pivot marked, no wrapped row`, async () => {
    const {data, lines} = benchSession('decimal');
    const opened = await openPage(undefined, {
      viewport: {width, height, deviceScaleFactor: 1, isMobile: width < 500, hasTouch: width < 500},
    });
    const {page} = opened;
    await addByButton(page, [data]);
    await page.click('#terminal');
    await typeLines(page, lines);
    await waitForSteps(page, 4);
    if (width < 500) {
      // A phone shows the dialog or the tables: the tables are one tap away.
      assert.equal(await page.$eval('#tables-view', (view) => view.getClientRects().length), 0);
      await page.click('#views button[data-view="tables"]');
    }
    await showStep(page, 1);
    const table = await shownTable(page);
    // The second step's pivot, as the answers give it: row 8, column 16.
    assert.deepEqual(table.marked, [Number(lines[lines.indexOf('y') + 1]), Number(lines[lines.indexOf('y') + 2])]);
    assert.equal(table.columnLabels.length, 30);
    assert.equal(table.rowLabels.length, 30);
    const layout = await tableLayout(page);
    assert.deepEqual({...layout, lineHeight: undefined}, {
      rows: 30, columns: 30, empty: 0, tall: 0, unevenRows: 0, scrollsSideways: true, inWindow: true,
      lineHeight: undefined,
    });
    // The marked cell scrolled into view, and its labels with it.
    const seen = await page.evaluate(() => {
      const cell = document.querySelector('#tableau td.next-pivot').getBoundingClientRect();
      const scroller = document.querySelector('.table-scroll');
      const box = scroller.getBoundingClientRect();
      const [right, bottom] = [box.left + scroller.clientWidth, box.top + scroller.clientHeight];
      return cell.left >= box.left && cell.right <= right + 1 && cell.top >= box.top && cell.bottom <= bottom + 1;
    });
    assert.ok(seen, 'the next pivot is in view');
    const shots = path.join(webBuild, 'screenshots');
    fs.mkdirSync(shots, {recursive: true});
    await page.screenshot({path: path.join(shots, `decimal-30x30-${width}x${height}.png`)});
    await closePage(opened);
  });
}

// The rows of the shown table wholly in view below its sticky labels.
function visibleRows(page) {
  return page.evaluate(() => {
    const scroller = document.querySelector('.table-scroll');
    const box = scroller.getBoundingClientRect();
    const top = document.querySelector('#tableau thead').getBoundingClientRect().bottom;
    const bottom = box.top + scroller.clientHeight;
    return [...document.querySelectorAll('#tableau tbody tr')].filter((row) => {
      const rect = row.getBoundingClientRect();
      return rect.top >= top - 0.5 && rect.bottom <= bottom + 0.5;
    }).length;
  });
}

test('with the check panel open at 1280 × 720 the table keeps 10 rows in view, and the report can be read whole', async () => {
  const {data, lines} = benchSession('decimal');
  const opened = await openPage(undefined, {viewport: {width: 1280, height: 720, deviceScaleFactor: 1}});
  const {page} = opened;
  await addByButton(page, [data]);
  await page.click('#terminal');
  await typeLines(page, lines);
  await waitForSteps(page, 4);
  await page.click('#check-panel summary');
  await page.click('#check-input');
  await page.keyboard.type('2\n2\n1 2\n3 4\n');
  await page.click('#check-button');
  await page.waitForFunction(() => document.getElementById('check-report').textContent !== '', {timeout: kTimeout});
  assert.ok(await visibleRows(page) >= 10, `${await visibleRows(page)} rows in view`);
  // Scrolled to, the report is not under the working folder.
  const covered = await page.evaluate(() => {
    const report = document.getElementById('check-report');
    report.scrollIntoView({block: 'nearest'});
    const rect = report.getBoundingClientRect();
    const points = [[rect.left + 5, rect.top + 2], [rect.left + 5, rect.bottom - 2]];
    return points.filter(([x, y]) => !report.contains(document.elementFromPoint(x, y))).length;
  });
  assert.equal(covered, 0);
  await closePage(opened);
});

// A 30 x 30 Rational tableau whose pivot 4 leaves quarters and halves in many cells,
// out to the last column: only the table's box scrolls sideways, never the
// page, at each screen size.
test('fractions out to the 30th column never make the page wider than the window', async () => {
  const folder = scratchDirectory('fractions');
  const data = path.join(folder, 'tortek.txt');
  const rows = Array.from({length: 30}, (_, i) => Array.from({length: 30}, (_, j) => ((i + 1) * (j + 2)) % 7 + 2).join(' '));
  fs.writeFileSync(data, ['30', '30', ...rows].join('\n') + '\n');
  for (const [width, height] of [[1366, 768], [1280, 720], [390, 844]]) {
    const opened = await openPage(undefined, {
      viewport: {width, height, deviceScaleFactor: 1, isMobile: width < 500, hasTouch: width < 500},
    });
    const {page} = opened;
    await addByButton(page, [data]);
    await page.click('#terminal');
    await typeLines(page, ['n', 'n', 'i', 'tortek.txt', 'r', 'e', '1', '1']);
    await waitForSteps(page, 2);
    if (width < 500) await page.click('#views button[data-view="tables"]');
    const {cells} = await shownTable(page);
    // Column 30 after the pivot 4 at (1, 1): 5 / 4, and 8 − 6 · 5 / 4 below it.
    assert.deepEqual([cells[0][29], cells[1][29]], ['5/4', '1/2']);
    assert.deepEqual(await page.evaluate(() => [document.scrollingElement.scrollWidth, document.scrollingElement.scrollLeft]),
                     [width, 0], `${width} × ${height}`);
    await closePage(opened);
  }
});

// keyboard_rational_transcript with its pivots clicked: (1, 1) at the first
// pivot question, (2, 1) at the question of another step (which types "y"
// first, and the program refuses the zero), then (2, 2).
test('pivots clicked in the table give the typed session, screen and transcript', async () => {
  const name = 'keyboard_rational_transcript';
  const lines = sessionInput(name);
  const typedScreen = await typedScreenOf(lines);

  const opened = await openPage();
  const {page} = opened;
  await typeLines(page, lines.slice(0, 16));
  assert.deepEqual(lines.slice(16), ['1', '1', 'y', '2', '1', '2', '2', 'n']);
  await clickCell(page, 1, 1);
  await clickCell(page, 2, 1);
  // Refused, as typed: the program asks again, and Enter on a cell chooses it.
  await page.focus(cellSelector(2, 1));
  await page.keyboard.press('ArrowRight');
  const {reads} = await pageState(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction((before) => window.kvadrix5Page.state === 'waiting' && window.kvadrix5Page.reads > before + 1,
                             {timeout: kTimeout}, reads);
  await page.click('#terminal');
  await typeLines(page, ['n']);
  await expectEnded(page, 0);
  assert.deepEqual(await terminalLines(page), typedScreen);
  assert.deepEqual(await download(opened, 'r.txt', 'utf8', 'r-utf8.txt'), utf8Of(readSession(name, 'expected_files/r.txt')));
  await closePage(opened);
});

test('a click or Enter on a cell while the program asks something else types nothing', async () => {
  const opened = await openPage();
  const {page} = opened;
  const lines = sessionInput('keyboard_rational_transcript');
  await typeLines(page, lines.slice(0, 17));  // the row of the first pivot typed
  const before = await pageState(page);
  await page.click(cellSelector(2, 2));
  await page.focus(cellSelector(2, 2));
  await page.keyboard.press('Enter');
  // The column typed next is the one answer the program reads: the first
  // step is made with the typed pivot, and the program asks once more.
  await page.click('#terminal');
  await typeLines(page, [lines[17]]);
  const after = await pageState(page);
  assert.deepEqual([after.reads, after.tableaux, after.asked], [before.reads + 1, 2, 'another']);
  const {cells} = await shownTable(page);
  assert.deepEqual(cells[0], ['1', '6', '−4/3'], 'the pivot (1, 1) as typed');
  await closePage(opened);
});

// After a click the keyboard is the dialog's again: the student's "n" and
// Enter answer the question of another step, and the run ends with the one
// step clicked.
test('a click leaves the keyboard with the dialog, and a double click chooses once', async () => {
  const name = 'keyboard_rational_transcript';
  const lines = sessionInput(name);
  for (const count of [1, 2]) {
    const opened = await openPage();
    const {page} = opened;
    await typeLines(page, lines.slice(0, 16));
    const {reads} = await pageState(page);
    await page.click(cellSelector(1, 1), {count});
    await page.waitForFunction((before) => window.kvadrix5Page.state === 'waiting' &&
                                           window.kvadrix5Page.reads > before + 1, {timeout: kTimeout}, reads);
    assert.equal(await page.evaluate(() => document.activeElement.closest('#terminal') !== null), true);
    await page.keyboard.type('n');
    await page.keyboard.press('Enter');
    await expectEnded(page, 0);
    const {steps} = await shownTable(page);
    assert.deepEqual(steps, ['Kiinduló tábla', '1. lépés (e1, A1)'], `${count} click(s)`);
    await closePage(opened);
  }
});

test('a cell keeps its element from one tableau to the next', async () => {
  const opened = await openPage();
  const {page} = opened;
  const lines = sessionInput('keyboard_rational_transcript');
  await typeLines(page, lines.slice(0, 16));
  const cell = await page.$(cellSelector(2, 2));
  await clickCell(page, 1, 1);
  await waitForSteps(page, 2);
  assert.deepEqual(await cell.evaluate((data) => [data.isConnected, data.textContent]), [true, '24/5']);
  await closePage(opened);
});

test('"Visszalépés" replays the run without its last pivot, and going on gives the typed session', async () => {
  const name = 'keyboard_rational_transcript';
  const lines = sessionInput(name);
  // The same pivots typed without the refused zero: (1, 1), then (2, 2).
  const same = [...lines.slice(0, 18), 'y', '2', '2', 'n'];
  const typedScreen = await typedScreenOf(same);

  const opened = await openPage();
  const {page} = opened;
  assert.ok(await page.$eval('#step-back', (button) => button.disabled), 'nothing to go back from yet');
  assert.match(await page.$eval('#step-back', (button) => button.title), /utolsó föelem nélkül/);
  // Two steps, then a wrong third pivot (1, 3) and back from it.
  await typeLines(page, [...lines.slice(0, 23), 'y', '1', '3']);
  await waitForSteps(page, 4);
  await page.click('#step-back');
  await page.waitForFunction(() => window.kvadrix5Page.runs === 2 && window.kvadrix5Page.state === 'waiting' &&
                                   document.querySelectorAll('#step-list button').length === 3, {timeout: kTimeout});
  assert.match(await page.$eval('#status', (status) => status.textContent), /3\. lépés föelemét/);
  // Once more: back to before the second step, then on by the keyboard.
  await page.click('#step-back');
  await page.waitForFunction(() => window.kvadrix5Page.runs === 3 && window.kvadrix5Page.state === 'waiting' &&
                                   document.querySelectorAll('#step-list button').length === 2, {timeout: kTimeout});
  await typeLines(page, ['2', '2', 'n']);
  await expectEnded(page, 0);
  // The replay finds the transcript its run wrote, and the page answers the
  // question whether to overwrite it for the run.
  const named = typedScreen.indexOf('   Kérem, adja meg az output file nevét : r.txt') + 1;
  assert.ok(named > 0);
  assert.deepEqual(await terminalLines(page), [...typedScreen.slice(0, named), ' A file már létezik. Felülírjuk ? (i/n) i',
                                               ...typedScreen.slice(named)]);
  const transcript = await download(opened, 'r.txt', 'cp852', 'r.txt');
  assert.ok(transcript.equals(nativeFile(Buffer.from(same.join('\n') + '\n', 'latin1'), [], 'r.txt')));
  assert.deepEqual(await download(opened, 'r.txt', 'utf8', 'r-utf8.txt'), utf8Of(readSession(name, 'expected_files/r.txt')));
  await closePage(opened);
});

test('"Vissza ide" in the step list replays the run up to that tableau, and going on gives the typed session', async () => {
  const name = 'keyboard_rational_transcript';
  const lines = sessionInput(name);
  const same = [...lines.slice(0, 18), 'y', '2', '2', 'n'];
  const opened = await openPage();
  const {page} = opened;
  // Two steps, then a wrong third pivot (1, 3).
  await typeLines(page, [...lines.slice(0, 23), 'y', '1', '3']);
  await waitForSteps(page, 4);
  assert.ok(await page.$eval('#back-here', (button) => button.disabled), 'the newest tableau is where the run is');
  await showStep(page, 1);
  await page.click('#back-here');
  await page.waitForFunction(() => window.kvadrix5Page.runs === 2 && window.kvadrix5Page.state === 'waiting',
                             {timeout: kTimeout});
  assert.deepEqual(await pageState(page).then(({tableaux, asked}) => ({tableaux, asked})),
                   {tableaux: 2, asked: 'pivot-row'}, 'the tableau of step 1 is the newest, its next pivot asked for');
  assert.match(await page.$eval('#status', (status) => status.textContent), /^Vissza ide: .*2\. lépés föelemét/);
  assert.equal((await shownTable(page)).current, '1');
  // Back to the first tableau, then on by the keyboard.
  await showStep(page, 0);
  await page.click('#back-here');
  await page.waitForFunction(() => window.kvadrix5Page.runs === 3 && window.kvadrix5Page.state === 'waiting',
                             {timeout: kTimeout});
  assert.equal((await pageState(page)).tableaux, 1);
  await typeLines(page, ['1', '1', 'y', '2', '2', 'n']);
  await expectEnded(page, 0);
  const transcript = await download(opened, 'r.txt', 'cp852', 'r.txt');
  assert.ok(transcript.equals(nativeFile(Buffer.from(same.join('\n') + '\n', 'latin1'), [], 'r.txt')));
  await closePage(opened);
});

// The program sees the name is its own record's file before the device
// would refuse it.
test('a file name typed in the dialog never reaches the record\'s device', async () => {
  const opened = await openPage();
  await typeLines(opened.page, ['n', 'i', '/dev/kvadrix5-record']);
  const lines = await terminalLines(opened.page);
  assert.deepEqual(lines.slice(-2), [' A file nem nyitható meg (File is the run record), adja meg újra !',
                                     '   Kérem, adja meg az output file nevét :']);
  await closePage(opened);
});
