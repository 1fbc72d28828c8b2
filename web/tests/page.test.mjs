// The page in headless Chromium, opened from file:// and driven through its
// real keyboard input: whole sessions typed at the terminal, its text
// compared line by line with the session's expected dialog, the transcript
// downloaded and compared with what the native program writes for the same
// input, data files added by the button and by drag and drop, Ctrl-D, a new
// run, and the batch sessions pasted in (100 steps to their end, 1,000
// interrupted by Ctrl-C).
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build/kvadrix5 node --test web/tests/
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {test} from 'node:test';

import {
  addByButton, addByDrop, closePage, download, expectEnded, expectedDialog, inputLines,
  kFirstStepLines, kTimeout, nativeFile, openPage, pageState, pressWithControl, readSession,
  scratchDirectory, sessionFile, sessionInput, terminalLines, transcriptAfterFirstStep, typeLine, typeLines,
  utf8Of,
} from './driver.mjs';
import {codec, programText, repository, shown, webBuild} from './support.mjs';

// A whole session typed at the terminal, compared with its expected dialog;
// its transcript downloaded both ways.
async function typedSession(name, {transcript, replaceLine = null, editedLines = new Set()}) {
  const opened = await openPage();
  let input = fs.readFileSync(sessionFile(name, 'input'));
  let lines = inputLines(input);
  let expectedTranscript = readSession(name, `expected_files/${transcript}`);
  if (replaceLine !== null) {
    // A line that the screen does not show but the transcript records.
    const [index, typed, recorded] = replaceLine;
    expectedTranscript = expectedTranscript.replace(`\n${lines[index]}\n`, `\n${recorded}\n`);
    lines[index] = typed;
    input = Buffer.from(codec.encode(lines.join('\n') + '\n'));
  }
  const echoes = await typeLines(opened.page, lines, editedLines);
  await expectEnded(opened.page, Number(readSession(name, 'expected_status')));
  assert.deepEqual(await terminalLines(opened.page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
  const written = await download(opened, transcript, 'cp852', transcript);
  assert.equal(shown(written), shown(nativeFile(input, [], transcript)), 'as the native program writes it');
  const utf8Name = transcript.replace(/(\.[^.]*)?$/, '-utf8$1');
  assert.deepEqual(await download(opened, transcript, 'utf8', utf8Name), utf8Of(expectedTranscript));
  await closePage(opened);
}

// --- The tests ---------------------------------------------------------------

test('a Decimal session typed at the keyboard, with its transcript', async () => {
  await typedSession('keyboard_decimal', {transcript: 't.txt', editedLines: new Set([3, 10])});
});

test('a Rational session typed at the keyboard, with an accented comment in its transcript', async () => {
  // "ő" and "ű" are in code page 852, "€" is not: the program reads "?".
  await typedSession('keyboard_rational_transcript', {
    transcript: 'r.txt',
    replaceLine: [3, 'Racionális próba, ő és ű, 5 €', 'Racionális próba, ő és ű, 5 ?'],
    editedLines: new Set([2, 9]),
  });
});

test('a data file added by the button before the run is read', async () => {
  const name = 'file_rational_pattern_stdout';
  const opened = await openPage();
  await addByButton(opened.page, [sessionFile(name, 'files/data.txt')]);
  const echoes = await typeLines(opened.page, sessionInput(name));
  await expectEnded(opened.page, 0);
  assert.deepEqual(await terminalLines(opened.page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
  // An added file that the run did not change offers no downloads.
  assert.equal(await opened.page.$$eval('#file-list li[data-name="data.txt"] button', (b) => b.length), 0);
  await closePage(opened);
});

test('a file whose name has letters outside code page 852 is refused when added, naming them', async () => {
  const folder = scratchDirectory('names');
  const refused = path.join(folder, 'naïve_ñ.txt');
  const accepted = path.join(folder, 'őszi_adat.txt');
  for (const file of [refused, accepted]) fs.copyFileSync(sessionFile('file_rational_pattern_stdout', 'files/data.txt'), file);
  const opened = await openPage();
  const {page} = opened;
  const [chooser] = await Promise.all([page.waitForFileChooser({timeout: kTimeout}), page.click('#add-file')]);
  await chooser.accept([refused]);
  await page.waitForFunction(() => /naïve_ñ/.test(document.getElementById('status').textContent), {timeout: kTimeout});
  const status = await page.$eval('#status', (element) => element.textContent);
  assert.match(status, /^Nem adható hozzá: naïve_ñ\.txt – „ï”, „ñ” nincsenek a 852-es kódlapban/);
  assert.equal(await page.$$eval('#file-list li', (items) => items.length), 0, 'nothing is listed');
  // Hungarian letters are in the code page: such a name is added.
  await addByButton(page, [accepted]);
  assert.deepEqual(await page.$$eval('#file-list li', (items) => items.map((item) => item.dataset.name)), ['őszi_adat.txt']);
  await closePage(opened);
});

test('a data file dropped on the page during the run is read', async () => {
  const name = 'file_rational_pattern_stdout';
  const opened = await openPage();
  const lines = sessionInput(name);
  const echoes = await typeLines(opened.page, lines.slice(0, 6));
  await addByDrop(opened.page, sessionFile(name, 'files/data.txt'));
  echoes.push(...await typeLines(opened.page, lines.slice(6)));
  await expectEnded(opened.page, 0);
  assert.deepEqual(await terminalLines(opened.page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
  await closePage(opened);
});

test('Ctrl-D ends the run', async () => {
  const name = 'keyboard_end_of_input';
  const opened = await openPage();
  const echoes = await typeLines(opened.page, sessionInput(name));
  await pressWithControl(opened.page, 'KeyD');
  await expectEnded(opened.page, Number(readSession(name, 'expected_status')));
  assert.deepEqual(await terminalLines(opened.page),
                   expectedDialog(readSession(name, 'expected_stdout'), echoes, readSession(name, 'expected_stderr')));
  assert.deepEqual(await download(opened, 't.txt', 'utf8', 't-utf8.txt'), utf8Of(readSession(name, 'expected_files/t.txt')));
  await closePage(opened);
});

test('a new run ends the waiting one, keeps its files and starts the dialog afresh', async () => {
  const opened = await openPage();
  await addByButton(opened.page, [sessionFile('file_rational_pattern_stdout', 'files/data.txt')]);
  const first = sessionInput('keyboard_rational_transcript');
  await typeLines(opened.page, first.slice(0, kFirstStepLines));
  await opened.page.click('#new-run');
  await opened.page.waitForFunction(() => window.kvadrix5Page.runs === 2 && window.kvadrix5Page.state === 'waiting',
                                    {timeout: kTimeout});
  // The first run ended as a closed terminal ends a program (SIGHUP), with
  // its transcript passed on.
  assert.deepEqual(await download(opened, 'r.txt', 'utf8', 'r-utf8.txt'), utf8Of(transcriptAfterFirstStep()));
  const name = 'keyboard_rational';
  const echoes = await typeLines(opened.page, sessionInput(name));
  await expectEnded(opened.page, 0);
  assert.deepEqual(await terminalLines(opened.page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
  assert.deepEqual(await opened.page.$$eval('#file-list li', (items) => items.map((i) => i.dataset.name)),
                   ['data.txt', 'r.txt']);
  await closePage(opened);
});

test('typos at the keyboard are answered by the retry', async () => {
  // 3/4 at a Rational cell and "2 x" for a fraction: the retry line and the
  // same prompt again, as the session expects with --interactive.
  const name = 'keyboard_typos_rational';
  assert.equal(readSession(name, 'args'), '--interactive\n');
  const opened = await openPage();
  const echoes = await typeLines(opened.page, sessionInput(name));
  await expectEnded(opened.page, 0);
  assert.deepEqual(await terminalLines(opened.page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
  await closePage(opened);
});

test('Ctrl-C interrupts the run and keeps its transcript', async () => {
  const name = 'keyboard_rational_transcript';
  const opened = await openPage();
  const lines = sessionInput(name);
  const echoes = await typeLines(opened.page, lines.slice(0, kFirstStepLines));
  const {outputBytes} = await pageState(opened.page);
  const stdout = readSession(name, 'expected_stdout');
  assert.ok(shown(programText(stdout)).slice(0, outputBytes).endsWith(' Kér újabb bázistranszformációt? (y/n) '));
  await pressWithControl(opened.page, 'KeyC');
  await expectEnded(opened.page, 128 + 2);  // as SIGINT ends a program
  assert.deepEqual(await terminalLines(opened.page),
                   expectedDialog(stdout, [...echoes, {offset: outputBytes, line: '^C'}], '', outputBytes));
  assert.deepEqual(await download(opened, 'r.txt', 'utf8', 'r-utf8.txt'), utf8Of(transcriptAfterFirstStep()));
  await closePage(opened);
});

// The 1,000-step batch session pasted in, and Ctrl-C while the program works
// through it: the page takes the key at a pause between two steps, the run
// ends before the next one, as SIGINT ends a program, and its transcript is
// the native run's up to there.
test('Ctrl-C during the pasted 1000-step session ends it within a step', async () => {
  const generated = scratchDirectory('bench');
  const made = spawnSync('python3', [path.join(repository, 'bench', 'make_sessions.py'), generated,
                                     '--steps', '1000']);
  assert.equal(made.status, 0, String(made.stderr));
  const dataFile = path.join(generated, 'decimal', 'data.txt');
  const answers = fs.readFileSync(path.join(generated, 'decimal', 'answers-1000.txt'));
  // Without the last answer ("n") the run cannot end before the Ctrl-C,
  // however fast the machine: at worst it waits after its last step.
  const pasted = answers.subarray(0, answers.lastIndexOf('n\n'));
  const opened = await openPage();
  await addByButton(opened.page, [dataFile]);
  await opened.page.click('#terminal');
  await opened.page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.querySelector('#terminal textarea').dispatchEvent(
        new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, codec.decode(pasted));
  await opened.page.waitForFunction(() => window.kvadrix5Page.tableaux >= 50, {timeout: kTimeout});
  // The count and the key in one task, while the program waits in a pause
  // before a step: the entered tableau and one for every step before it.
  const tableaux = await opened.page.evaluate(() => {
    const before = window.kvadrix5Page.tableaux;
    document.querySelector('#terminal textarea').dispatchEvent(new KeyboardEvent('keydown', {
      key: 'c', code: 'KeyC', keyCode: 67, ctrlKey: true, bubbles: true, cancelable: true}));
    return before;
  });
  await expectEnded(opened.page, 128 + 2);
  // make_sessions.py names each length's transcript after it.
  const transcript = await download(opened, 'transcript-1000.txt', 'cp852', 'transcript-1000.txt');
  const native = nativeFile(answers, [dataFile], 'transcript-1000.txt');
  assert.ok(transcript.equals(native.subarray(0, transcript.length)), 'the native transcript\'s beginning');
  // The pause comes before the step's pivot record: the run ends with the
  // steps before it, or with the next one at most.
  const steps = transcript.toString('latin1').split('\r\nA f\x94elem sora').length - 1;
  assert.ok(steps >= tableaux - 1 && steps <= tableaux, `${steps} steps in the transcript, Ctrl-C after ${tableaux - 1}`);
  await closePage(opened);
});

test('the page runs from a static server that sends no special headers', async () => {
  const html = fs.readFileSync(path.join(webBuild, 'kvadrix5.html'));
  const server = http.createServer((request, response) => {
    if (request.url === '/kvadrix5.html') {
      response.writeHead(200, {'Content-Type': 'text/html'});
      response.end(html);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const name = 'keyboard_rational';
    const opened = await openPage(`http://127.0.0.1:${server.address().port}/kvadrix5.html`);
    const echoes = await typeLines(opened.page, sessionInput(name));
    await expectEnded(opened.page, 0);
    assert.deepEqual(await terminalLines(opened.page), expectedDialog(readSession(name, 'expected_stdout'), echoes));
    await closePage(opened);
  } finally {
    server.close();
  }
});

// The batch session of bench/: a 30 x 30 tableau from a data file, 100
// pivot steps, the transcript on, pasted into the terminal at once.
for (const arithmetic of ['decimal', 'rational']) {
  test(`the 100-step ${arithmetic} batch session pasted into the page gives the native transcript, its time printed`, async (t) => {
    const generated = scratchDirectory('bench');
    const made = spawnSync('python3', [path.join(repository, 'bench', 'make_sessions.py'), generated,
                                       '--steps', '100']);
    assert.equal(made.status, 0, String(made.stderr));
    const folder = path.join(generated, arithmetic);
    const answers = fs.readFileSync(path.join(folder, 'answers-100.txt'));
    const opened = await openPage();
    await addByButton(opened.page, [path.join(folder, 'data.txt')]);
    await opened.page.click('#terminal');
    const milliseconds = await opened.page.evaluate(async (text) => {
      const start = performance.now();
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.querySelector('#terminal textarea').dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
      await new Promise((resolve) => {
        const check = () => (window.kvadrix5Page.state === 'ended' ? resolve() : setTimeout(check, 2));
        check();
      });
      await new Promise((resolve) => window.terminal.write('', resolve));
      await new Promise((resolve) => requestAnimationFrame(resolve));
      return performance.now() - start;
    }, codec.decode(answers));
    const size = fs.statSync(path.join(webBuild, 'kvadrix5.html')).size;
    t.diagnostic(`${arithmetic}: ${milliseconds.toFixed(0)} ms from the paste to the closing words; page ${size} bytes`);
    assert.equal((await pageState(opened.page)).exitStatus, 0);
    const lines = await terminalLines(opened.page);
    assert.equal(lines[lines.length - 1], ' Köszönöm a munkát!');
    const transcript = await download(opened, 'transcript-100.txt', 'cp852', 'transcript-100.txt');
    assert.ok(transcript.equals(nativeFile(answers, [path.join(folder, 'data.txt')], 'transcript-100.txt')),
              'the transcript is the native program\'s');
    await closePage(opened);
  });
}

// At every wait the program has told the page which question it asks, and
// the screen ends with that question's prompt: the page never has to read
// its state off the screen.
test('the program tells the page each question it waits at', async () => {
  const prompts = {
    'printer': 'Kér nyomtatót ? (i/n)',
    'transcript': 'Kívánja a számításokat file-ba írni ? (i/n)',
    'transcript-name': 'Kérem, adja meg az output file nevét :',
    'comment': 'Megjegyzés (max.200 karakter) :',
    'data-from-file': 'Az adatokat file -ból olvassuk be ? (i/n)',
    'row-count': 'Kérem, adja meg a sorok számát (max.30)',
    'column-count': 'oszlopok száma (max.30)',
    'arithmetic': 'Tizedes- vagy racionális törtekkel számolunk ? (t/r)',
    'display': 'A képernyöre az eredményeket vagy csak 01-et írjunk ? (e/0)',
    'pivot-row': 'Adja meg a föelem sorát',
    'pivot-column': 'oszlopát',
    'another': 'Kér újabb bázistranszformációt? (y/n)',
  };
  const expectedPrompt = (asked) => {
    const cell = /^cell (\d+) (\d+)$/.exec(asked);
    return cell === null ? prompts[asked] : `A(${cell[1].padStart(2)},${cell[2].padStart(2)})=`;
  };
  const opened = await openPage();
  const {page} = opened;
  const seen = new Set();
  for (const line of sessionInput('keyboard_rational_transcript')) {
    const {asked} = await pageState(page);
    seen.add(asked.replace(/ .*/, ''));
    const last = (await terminalLines(page)).at(-1);
    // A fraction's denominator is read on the line of its cell's prompt.
    const shows = asked.startsWith('cell ') ? last.trimStart().startsWith(expectedPrompt(asked))
                                            : last.endsWith(expectedPrompt(asked));
    assert.ok(shows, `${asked}: "${last}"`);
    await typeLine(page, line);
  }
  await expectEnded(page, 0);
  assert.deepEqual([...seen].sort(), [...Object.keys(prompts), 'cell'].sort());
  await closePage(opened);
});
