// The page in headless Chromium, opened from file:// and driven through its
// real keyboard input: whole sessions typed at the terminal, its text
// compared line by line with the session's expected dialog, the transcript
// downloaded and compared with what the native program writes for the same
// input, data files added by the button and by drag and drop, Ctrl-D, a new
// run, and the 100-step batch session pasted in.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build/kvadrix5 node --test web/tests/
//
// Chromium is the first of chromium, chromium-browser, google-chrome on the
// PATH (or KVADRIX5_CHROMIUM).
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import puppeteer from 'puppeteer-core';

import {codec, programText, readIfPresent, repository, shown, webBuild} from './support.mjs';

const pageUrl = pathToFileURL(path.join(webBuild, 'kvadrix5.html')).href;
const sessions = path.join(repository, 'tests', 'sessions');
const nativeProgram = path.resolve(process.env.KVADRIX5_NATIVE ?? path.join(repository, 'build', 'kvadrix5'));
const kTimeout = 20000;

function onPath(names) {
  for (const name of names) {
    for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
      const candidate = path.join(folder, name);
      if (folder !== '' && fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`none of ${names.join(', ')} is on the PATH`);
}

function scratchDirectory(what) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `kvadrix5-${what}-`));
}

const scratches = [];
let browser;

before(async () => {
  const profile = scratchDirectory('profile');
  scratches.push(profile);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: process.env.KVADRIX5_CHROMIUM ?? onPath(['chromium', 'chromium-browser', 'google-chrome']),
    headless: true,
    args,
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const folder of scratches) fs.rmSync(folder, {recursive: true, force: true});
});

// --- Driving the page --------------------------------------------------------

// A fresh page with the program waiting for its first answer. Every request
// it makes is kept, to show that it reaches nothing but its own file.
async function openPage(url = pageUrl) {
  const page = await browser.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error));
  const downloads = scratchDirectory('downloads');
  scratches.push(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.goto(url);
  await page.waitForFunction(() => window.kvadrix5Page && window.kvadrix5Page.state === 'waiting',
                             {timeout: kTimeout});
  return {page, url, requests, errors, downloads};
}

async function closePage(opened) {
  assert.deepEqual(opened.errors, []);
  assert.deepEqual([...new Set(opened.requests)], [opened.url], 'the page made no other request');
  await opened.page.close();
}

function pageState(page) {
  return page.evaluate(() => ({...window.kvadrix5Page}));
}

// Waits until the program waits for input again after `reads` reads, or
// has ended.
async function nextWait(page, reads) {
  await page.waitForFunction(
      (before) => window.kvadrix5Page.state === 'ended' ||
                  (window.kvadrix5Page.state === 'waiting' && window.kvadrix5Page.reads > before),
      {timeout: kTimeout}, reads);
}

// Types one line at the keyboard and presses Enter, once the program waits.
// Returns how many bytes the program had written when it began to wait,
// where the terminal shows the line. An edited line is typed with a wrong
// last character, taken back with Backspace, and an arrow key in front.
async function typeLine(page, line, {edited = false} = {}) {
  const state = await pageState(page);
  assert.equal(state.state, 'waiting', `the program waits for "${line}"`);
  if (edited && line.length > 0) {
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.type(line.slice(0, -1) + (line.endsWith('x') ? 'y' : 'x'));
    await page.keyboard.press('Backspace');
    await page.keyboard.type(line.slice(-1));
  } else {
    await page.keyboard.type(line);
  }
  await page.keyboard.press('Enter');
  await nextWait(page, state.reads);
  return state.outputBytes;
}

async function typeLines(page, lines, editedLines = new Set()) {
  const echoes = [];
  for (const [index, line] of lines.entries()) {
    echoes.push({offset: await typeLine(page, line, {edited: editedLines.has(index)}), line});
  }
  return echoes;
}

async function terminalIdle(page) {
  await page.evaluate(() => new Promise((resolve) => window.terminal.write('', resolve)));
}

// The terminal's lines, rows that the terminal wrapped joined again, blanks
// at the ends of lines and empty lines at the end left off.
async function terminalLines(page) {
  await terminalIdle(page);
  const lines = await page.evaluate(() => {
    const buffer = window.terminal.buffer.active;
    const logical = [];
    for (let i = 0; i < buffer.length; ++i) {
      const line = buffer.getLine(i);
      const next = buffer.getLine(i + 1);
      const text = line.translateToString(!(next && next.isWrapped));
      if (line.isWrapped) logical[logical.length - 1] += text;
      else logical.push(text);
    }
    return logical;
  });
  return trimmedLines(lines);
}

function trimmedLines(lines) {
  const trimmed = lines.map((line) => line.trimEnd());
  while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') trimmed.pop();
  return trimmed;
}

// The dialog as a terminal shows it: the program's output (the session's
// expected standard output, or its first outputEnd bytes, then its standard
// error) with each typed line and its line end where the program waited for
// it. The terminal echoes a line as the program reads it: "?" for a
// character code page 852 lacks.
function expectedDialog(expectedStdout, echoes, expectedStderr = '', outputEnd = undefined) {
  const output = shown(programText(expectedStdout)).slice(0, outputEnd);
  let text = '';
  let position = 0;
  for (const {offset, line} of echoes) {
    assert.ok(offset >= position && offset <= output.length, `a wait at byte ${offset}`);
    text += output.slice(position, offset) + codec.decode(codec.encode(line)) + '\r\n';
    position = offset;
  }
  text += output.slice(position) + shown(programText(expectedStderr));
  return trimmedLines(text.replace(/\r/g, '').split('\n'));
}

async function expectEnded(page, status) {
  await page.waitForFunction(() => window.kvadrix5Page.state === 'ended', {timeout: kTimeout});
  assert.equal((await pageState(page)).exitStatus, status);
}

// Adds files through the page's button and the file chooser it opens.
async function addByButton(page, files) {
  const [chooser] = await Promise.all([page.waitForFileChooser({timeout: kTimeout}),
                                       page.click('#add-file')]);
  await chooser.accept(files);
  await waitForFile(page, path.basename(files[files.length - 1]));
}

// Drops a file on the page as a drag from the desktop would.
async function addByDrop(page, file) {
  const bytes = [...fs.readFileSync(file)];
  await page.evaluate((name, content) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(content)], name));
    for (const type of ['dragenter', 'dragover', 'drop']) {
      document.getElementById('terminal').dispatchEvent(
          new DragEvent(type, {dataTransfer: data, bubbles: true, cancelable: true}));
    }
  }, path.basename(file), bytes);
  await waitForFile(page, path.basename(file));
}

async function waitForFile(page, name) {
  await page.waitForFunction((n) => document.querySelector(`#file-list li[data-name="${n}"]`),
                             {timeout: kTimeout}, name);
}

// Clicks a download button of a listed file (0: as written, 1: UTF-8) and
// returns the downloaded bytes.
async function download(opened, name, which, savedName) {
  const buttons = await opened.page.$$(`#file-list li[data-name="${name}"] button`);
  assert.equal(buttons.length, 2, `${name} is listed with two downloads`);
  await buttons[which].click();
  const target = path.join(opened.downloads, savedName);
  const deadline = Date.now() + kTimeout;
  while (!fs.existsSync(target)) {
    assert.ok(Date.now() < deadline, `${savedName} was downloaded`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return fs.readFileSync(target);
}

// --- Sessions and the native program ----------------------------------------

function sessionFile(name, file) {
  return path.join(sessions, name, file);
}

function readSession(name, file) {
  return readIfPresent(sessionFile(name, file));
}

// The lines of a session's input, as typed.
function sessionInput(name) {
  return inputLines(fs.readFileSync(sessionFile(name, 'input')));
}

// The lines of a session's input as typed: its bytes are code page 852.
function inputLines(bytes) {
  const text = codec.decode(bytes);
  assert.ok(text.endsWith('\n'));
  return text.slice(0, -1).split('\n');
}

// The native program on the same input, in a scratch directory with the
// given data files: the bytes of the file it writes.
function nativeFile(inputBytes, dataFiles, written) {
  const directory = scratchDirectory('native');
  scratches.push(directory);
  for (const file of dataFiles) fs.copyFileSync(file, path.join(directory, path.basename(file)));
  const run = spawnSync(nativeProgram, [], {cwd: directory, input: inputBytes,
                                            stdio: ['pipe', 'ignore', 'pipe']});
  assert.equal(run.error, undefined, `${nativeProgram} runs`);
  return fs.readFileSync(path.join(directory, written));
}

// The UTF-8 download: the expected text with the program's CR LF.
function utf8Of(expectedText) {
  return Buffer.from(expectedText.replace(/\n/g, '\r\n'), 'utf8');
}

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
  const written = await download(opened, transcript, 0, transcript);
  assert.equal(shown(written), shown(nativeFile(input, [], transcript)), 'as the native program writes it');
  const utf8Name = transcript.replace(/(\.[^.]*)?$/, '-utf8$1');
  assert.deepEqual(await download(opened, transcript, 1, utf8Name), utf8Of(expectedTranscript));
  await closePage(opened);
}

// --- The tests ---------------------------------------------------------------

// keyboard_rational_transcript typed up to the another-step question after
// its first step, and what its transcript holds by then: everything before
// the second step's record.
const kFirstStepLines = 18;
function transcriptAfterFirstStep() {
  const whole = readSession('keyboard_rational_transcript', 'expected_files/r.txt');
  return whole.slice(0, whole.indexOf('\nA föelem sora és oszlopa:  2 , 2'));
}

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

test('Ctrl-D ends the input', async () => {
  const name = 'unexpected_end';
  const opened = await openPage();
  const echoes = await typeLines(opened.page, sessionInput(name));
  await opened.page.keyboard.down('Control');
  await opened.page.keyboard.press('KeyD');
  await opened.page.keyboard.up('Control');
  await expectEnded(opened.page, Number(readSession(name, 'expected_status')));
  assert.deepEqual(await terminalLines(opened.page),
                   expectedDialog(readSession(name, 'expected_stdout'), echoes, readSession(name, 'expected_stderr')));
  assert.deepEqual(await download(opened, 't.txt', 1, 't-utf8.txt'), utf8Of(readSession(name, 'expected_files/t.txt')));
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
  assert.deepEqual(await download(opened, 'r.txt', 1, 'r-utf8.txt'), utf8Of(transcriptAfterFirstStep()));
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
  await opened.page.keyboard.down('Control');
  await opened.page.keyboard.press('KeyC');
  await opened.page.keyboard.up('Control');
  await expectEnded(opened.page, 128 + 2);  // as SIGINT ends a program
  assert.deepEqual(await terminalLines(opened.page),
                   expectedDialog(stdout, [...echoes, {offset: outputBytes, line: '^C'}], '', outputBytes));
  assert.deepEqual(await download(opened, 'r.txt', 1, 'r-utf8.txt'), utf8Of(transcriptAfterFirstStep()));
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
  test(`the 100-step ${arithmetic} batch session pasted into the page finishes within 3 s`, async (t) => {
    const generated = scratchDirectory('bench');
    scratches.push(generated);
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
    const transcript = await download(opened, 'transcript.txt', 0, 'transcript.txt');
    assert.ok(transcript.equals(nativeFile(answers, [path.join(folder, 'data.txt')], 'transcript.txt')),
              'the transcript is the native program\'s');
    assert.ok(milliseconds < 3000, `${milliseconds} ms`);
    await closePage(opened);
  });
}
