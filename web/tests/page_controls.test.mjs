// The page around the dialog, through real input events in headless
// Chromium: copying and pasting with the keys, the file chooser, the "new
// run" button clicked twice at once, the layout on a phone whose keyboard
// opens, accented capitals at a pixel density of 1, Tab out of the
// terminal, the live region for screen readers, downloads while the run
// writes, the warning before closing, and files named outside the working
// folder.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build/kvadrix5 node --test web/tests/
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {
  closePage, download, expectEnded, expectedDialog, kFirstStepLines, kTimeout, nextWait, openPage,
  pageState, pressWithControl, readSession, sessionInput, terminalIdle, terminalLines,
  transcriptAfterFirstStep, typeLine, typeLines, utf8Of,
} from './driver.mjs';
import {programText} from './support.mjs';

// The row (in the buffer) and column where the text first stands.
async function findOnScreen(page, text) {
  await terminalIdle(page);
  return page.evaluate((wanted) => {
    const buffer = window.terminal.buffer.active;
    for (let row = 0; row < buffer.length; ++row) {
      const column = buffer.getLine(row).translateToString().indexOf(wanted);
      if (column >= 0) return {row, column};
    }
    return null;
  }, text);
}

test('Ctrl-C with text selected copies it, and Ctrl-V pastes it as typed', async () => {
  const name = 'keyboard_rational_transcript';
  const opened = await openPage();
  const {page} = opened;
  // The "n" of the first question's "(i/n)", selected and copied: the run
  // goes on, and pasted it is the first answer.
  const at = await findOnScreen(page, '(i/n)');
  assert.ok(at !== null);
  await page.evaluate(({row, column}) => window.terminal.select(column + 3, row, 1), at);
  assert.equal(await page.evaluate(() => window.terminal.getSelection()), 'n');
  await pressWithControl(page, 'KeyC');
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.equal((await pageState(page)).state, 'waiting', 'the run was not interrupted');
  const {reads, outputBytes} = await pageState(page);
  await pressWithControl(page, 'KeyV');
  await page.keyboard.press('Enter');
  await nextWait(page, reads);
  const lines = sessionInput(name);
  assert.equal(lines[0], 'n');
  const echoes = [{offset: outputBytes, line: 'n'}, ...await typeLines(page, lines.slice(1))];
  await expectEnded(page, 0);
  assert.deepEqual(await terminalLines(page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
  await closePage(opened);
});

test('a cancelled file chooser leaves the keyboard with the dialog', async () => {
  const name = 'keyboard_rational';
  const opened = await openPage();
  const [chooser] = await Promise.all([opened.page.waitForFileChooser({timeout: kTimeout}),
                                       opened.page.click('#add-file')]);
  await chooser.cancel();
  const echoes = await typeLines(opened.page, sessionInput(name));
  await expectEnded(opened.page, 0);
  assert.deepEqual(await terminalLines(opened.page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
  await closePage(opened);
});

test('two clicks at once on "Új futás" start one run', async (t) => {
  const name = 'keyboard_rational';
  const opened = await openPage();
  const {page} = opened;
  await typeLines(page, sessionInput(name).slice(0, 3));
  await page.evaluate(() => {
    window.clickTimes = [];
    document.getElementById('new-run').addEventListener('click', (event) => window.clickTimes.push(event.timeStamp));
  });
  const box = await (await page.$('#new-run')).boundingBox();
  const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
  await Promise.all([page.mouse.click(x, y), new Promise((resolve) => setTimeout(resolve, 1)).then(() => page.mouse.click(x, y))]);
  await page.waitForFunction(() => window.kvadrix5Page.state === 'waiting' && window.kvadrix5Page.runs >= 2,
                             {timeout: kTimeout});
  const times = await page.evaluate(() => window.clickTimes);
  assert.equal(times.length, 2);
  assert.equal((await pageState(page)).runs, 2, 'the second click joined the first');
  t.diagnostic(`clicks ${(times[1] - times[0]).toFixed(1)} ms apart`);
  // A second run started beside the first would write its banner into the
  // same terminal and wait there for ever.
  await new Promise((resolve) => setTimeout(resolve, 300));
  const echoes = await typeLines(page, sessionInput(name));
  await expectEnded(page, 0);
  assert.deepEqual(await terminalLines(page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
  assert.equal((await pageState(page)).liveRuns, 0);
  await closePage(opened);
});

test('on a phone the prompt stays on screen when the keyboard takes half the height', async () => {
  const phone = {width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
  const opened = await openPage(undefined, {viewport: phone});
  const {page} = opened;
  await typeLines(page, sessionInput('keyboard_rational').slice(0, 10));
  await page.setViewport({...phone, height: 480});
  await page.waitForFunction(() => window.innerHeight === 480);
  await new Promise((resolve) => setTimeout(resolve, 300));
  const layout = await page.evaluate(() => {
    const buffer = window.terminal.buffer.active;
    const rows = document.querySelectorAll('#terminal .xterm-rows > div');
    return {
      cursorBottom: rows[buffer.cursorY].getBoundingClientRect().bottom,
      terminalBottom: document.getElementById('terminal').getBoundingClientRect().bottom,
      height: window.innerHeight,
    };
  });
  assert.ok(layout.terminalBottom <= layout.height, JSON.stringify(layout));
  assert.ok(layout.cursorBottom <= layout.height, JSON.stringify(layout));
  await closePage(opened);
});

// The ink of a screenshot's cells of the given width: the count of pixels
// far from the background's colour (the commonest one), decoded by the page
// itself from the PNG.
async function inkOfCells(page, clip, cellWidth, cells) {
  const png = await page.screenshot({clip, encoding: 'base64'});
  return page.evaluate(async (data, width, count) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const colours = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2];
      colours.set(key, (colours.get(key) ?? 0) + 1);
    }
    const background = [...colours].sort((a, b) => b[1] - a[1])[0][0];
    const [r, g, b] = [background >> 16, background >> 8 & 255, background & 255];
    const ink = new Array(count).fill(0);
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < Math.min(image.width, Math.floor(width * count)); ++x) {
        const i = 4 * (y * image.width + x);
        const distance = Math.abs(pixels[i] - r) + Math.abs(pixels[i + 1] - g) + Math.abs(pixels[i + 2] - b);
        if (distance > 3 * 64) ink[Math.floor(x / width)] += 1;
      }
    }
    return ink;
  }, png, cellWidth, cells);
}

test('É and Ö keep their accents at a pixel density of 1', async () => {
  const opened = await openPage(undefined, {viewport: {width: 1000, height: 700, deviceScaleFactor: 1}});
  const {page} = opened;
  await page.keyboard.type('EÉOÖ');
  await terminalIdle(page);
  await new Promise((resolve) => setTimeout(resolve, 100));
  const cells = await page.evaluate(() => {
    const buffer = window.terminal.buffer.active;
    const row = document.querySelectorAll('#terminal .xterm-rows > div')[buffer.cursorY];
    const box = row.getBoundingClientRect();
    const cellWidth = box.width / window.terminal.cols;
    return {x: box.x + (buffer.cursorX - 4) * cellWidth, y: box.y, width: 4 * cellWidth,
            height: box.height, cellWidth};
  });
  const [e, eAcute, o, oDiaeresis] = await inkOfCells(
      page, {x: cells.x, y: cells.y, width: cells.width, height: cells.height}, cells.cellWidth, 4);
  assert.ok(e > 0 && o > 0, 'the letters are drawn');
  assert.ok(eAcute > e + 2, `É shows more than E (${eAcute} against ${e})`);
  assert.ok(oDiaeresis > o + 2, `Ö shows more than O (${oDiaeresis} against ${o})`);
  await closePage(opened);
});

// The controls a keyboard should reach, as the page shows them.
async function visibleControls(page) {
  return page.evaluate(() => [...document.querySelectorAll('button, input, select, textarea, summary, a[href], [tabindex]')]
      .filter((element) => !element.closest('#terminal') && element.tabIndex >= 0 && !element.disabled &&
                           element.checkVisibility({visibilityProperty: true}))
      .map((element) => element.id || element.textContent.trim()));
}

test('Tab leaves the terminal and reaches every control, and Shift-Tab comes back', async () => {
  const opened = await openPage();
  const {page} = opened;
  // Up to the first pivot, every panel open: the help with its settings,
  // the export and the check under the table.
  await typeLines(page, sessionInput('keyboard_rational_transcript').slice(0, 16));
  await page.click('#help-button');
  await page.click('#export-panel summary');
  await page.click('#check-panel summary');
  await page.click('#terminal');
  const wanted = await visibleControls(page);
  for (const control of ['new-run', 'add-file', 'help-button', 'theme', 'font-larger', 'decimals',
                         'export-format', 'export-download', 'check-input', 'check-button', 'Kiinduló tábla',
                         'Exportálás', 'Saját táblám ellenőrzése']) {
    assert.ok(wanted.includes(control), `${control} among ${wanted.join(', ')}`);
  }
  const inTerminal = () => page.evaluate(() => document.getElementById('terminal').contains(document.activeElement));
  assert.ok(await inTerminal());
  const reached = [];
  for (let i = 0; i < 100; ++i) {
    await page.keyboard.press('Tab');
    if (await inTerminal()) break;
    reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent.trim()));
  }
  assert.ok(reached.length > 0, 'Tab left the terminal');
  for (const control of wanted) assert.ok(reached.includes(control), `Tab reaches ${control}`);
  await page.keyboard.press('Tab');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.ok(await inTerminal(), 'Shift-Tab comes back to the terminal');
  // Typing there still answers the program.
  await typeLine(page, sessionInput('keyboard_rational_transcript')[16]);
  await closePage(opened);
});

test('a screen reader hears the dialog through a polite live region', async () => {
  const opened = await openPage();
  const {page} = opened;
  const spoken = () => page.evaluate(() => {
    const region = document.querySelector('[aria-live="polite"][role="log"]');
    return region === null ? null : [...region.children].map((p) => p.textContent);
  });
  const first = await spoken();
  assert.ok(first !== null, 'there is a polite log');
  assert.equal(first.length, 1);
  assert.match(first[0], /VARDOLIX VÉGREHAJTASA/);
  assert.match(first[0], /Kér nyomtatót \? \(i\/n\)$/);
  await typeLine(page, 'n');
  const second = await spoken();
  assert.equal(second.length, 2);
  assert.equal(second[1], 'Kívánja a számításokat file-ba írni ? (i/n)');
  // A tableau is the table's to read: the log names it and the question
  // that follows, not its rows.
  const lines = sessionInput('keyboard_rational_transcript');
  await typeLines(page, lines.slice(1, 16));
  assert.deepEqual((await spoken()).slice(-1), ['a kiinduló tábla, 2 × 3\nAdja meg a föelem sorát']);
  await typeLines(page, lines.slice(16, 18));
  assert.deepEqual((await spoken()).slice(-1), ['a(z) 1. módosítás után, 2 × 3\nKér újabb bázistranszformációt? (y/n)']);
  const tree = await page.accessibility.snapshot({interestingOnly: false});
  const logs = [];
  const walk = (node) => {
    if (node.role === 'log') logs.push(node);
    for (const child of node.children ?? []) walk(child);
  };
  walk(tree);
  assert.equal(logs.length, 1, 'the log is in the accessibility tree');
  await closePage(opened);
});

test('a download while the run writes the file says it is partial', async () => {
  const name = 'keyboard_rational_transcript';
  const opened = await openPage();
  const {page} = opened;
  const lines = sessionInput(name);
  await typeLines(page, lines.slice(0, kFirstStepLines));
  const item = () => page.$eval('#file-list li[data-name="r.txt"]', (li) => li.textContent);
  assert.match(await item(), /részleges/);
  // The file holds the transcript's first two lines, passed on when it was
  // named, then its whole 128-byte blocks so far.
  const written = programText(transcriptAfterFirstStep());
  const opening = written.indexOf('\r\n', written.indexOf('\r\n') + 2) + 2;
  const partial = await download(opened, 'r.txt', 'cp852', 'r.txt');
  assert.ok(partial.equals(written.subarray(0, opening + Math.floor((written.length - opening) / 128) * 128)));
  assert.match(await page.$eval('#status', (status) => status.textContent), /részleges/);
  await typeLines(page, lines.slice(kFirstStepLines));
  await expectEnded(page, 0);
  assert.doesNotMatch(await item(), /részleges/);
  assert.deepEqual(await download(opened, 'r.txt', 'utf8', 'r-utf8.txt'),
                   utf8Of(readSession(name, 'expected_files/r.txt')));
  await closePage(opened);
});

test('closing the page warns while it holds a file a run wrote that the browser does not keep, and only then', async () => {
  const closing = async (opened) => {
    await opened.page.waitForFunction(() => window.kvadrix5Page.keeping !== 'starting', {timeout: kTimeout});
    const dialogs = [];
    opened.page.on('dialog', async (dialog) => {
      dialogs.push(dialog.type());
      await dialog.accept();
    });
    const closed = new Promise((resolve) => opened.page.once('close', resolve));
    await opened.page.close({runBeforeUnload: true});
    await closed;
    return dialogs;
  };
  const transcriptLines = sessionInput('keyboard_rational_transcript').slice(0, 3);
  const cases = [
    // [the work the browser keeps, lines typed, dialogs]
    ['refused', ['n'], []],
    ['refused', transcriptLines, ['beforeunload']],
    ['fresh', transcriptLines, []],
  ];
  for (const [work, lines, dialogs] of cases) {
    const opened = await openPage(undefined, {work});
    await typeLines(opened.page, lines);
    assert.deepEqual(await closing(opened), dialogs, `${work}, ${lines.length} lines`);
    assert.deepEqual(opened.errors, []);
  }
});

// A one-cell Rational run whose transcript goes to the named file, and a
// run that reads the named file as its data.
const transcriptRun = (file) => ['n', 'i', file, 'megjegyzés', 'n', '1', '1', 'r', '5 1', 'e', '1', '1', 'n'];
const dataRun = (file) => ['n', 'n', 'i', file];

for (const [typed, listed] of [['../fent.txt', '/fent.txt'], ['/x.txt', '/x.txt'],
                               ['/tmp/gyoker.txt', '/tmp/gyoker.txt']]) {
  test(`a transcript named ${typed} is listed as ${listed}, kept there and not in the working folder`, async () => {
    const opened = await openPage();
    const {page} = opened;
    await typeLines(page, transcriptRun(typed));
    await expectEnded(page, 0);
    const saved = listed.slice(listed.lastIndexOf('/') + 1);
    const transcript = await download(opened, listed, 'utf8', saved.replace('.txt', '-utf8.txt'));
    assert.match(transcript.toString('utf8'), new RegExp(`^ filename: ${typed}\r\n`));
    // The next runs find it where it was named, by either name, and not in
    // the working folder: read as data, it is refused on its first line,
    // and the data file's name is asked for again.
    const refusedAsData = (name) => ` Hibás adatfile: ${name}, 1. sor: Invalid numeric input`;
    for (const [name, message] of [[typed, refusedAsData(typed)], [listed, refusedAsData(listed)],
                                   [saved, ' A file nem nyitható meg (File not found), adja meg újra !']]) {
      await page.click('#new-run');
      await page.waitForFunction(() => window.kvadrix5Page.state === 'waiting' && window.kvadrix5Page.reads === 1,
                                 {timeout: kTimeout});
      await page.click('#terminal');
      await typeLines(page, dataRun(name));
      const lines = await terminalLines(page);
      assert.deepEqual(lines.slice(-2), [message, '  Kérem, adja meg a adatfile nevét:'], `reading ${name}`);
    }
    assert.deepEqual(await page.$$eval('#file-list li', (items) => items.map((i) => i.dataset.name)), [listed]);
    await closePage(opened);
  });
}
