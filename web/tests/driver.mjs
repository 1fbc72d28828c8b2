// Driving the page in headless Chromium, for the page's tests: one browser
// per test file, pages opened from file:// with every request they make
// kept, real keyboard input, the terminal's text, the working folder's
// downloads, and the sessions of tests/sessions with the native program's
// files for the same input.
//
// Chromium is the first of chromium, chromium-browser, google-chrome on the
// PATH (or KVADRIX5_CHROMIUM).
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before} from 'node:test';
import {pathToFileURL} from 'node:url';

import puppeteer from 'puppeteer-core';

import {codec, programText, readIfPresent, repository, shown, webBuild} from './support.mjs';

export const pageUrl = pathToFileURL(path.join(webBuild, 'kvadrix5.html')).href;
export const sessions = path.join(repository, 'tests', 'sessions');
export const nativeProgram = path.resolve(process.env.KVADRIX5_NATIVE ?? path.join(repository, 'build', 'kvadrix5'));
export const kTimeout = 20000;

export function onPath(names) {
  for (const name of names) {
    for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
      const candidate = path.join(folder, name);
      if (folder !== '' && fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`none of ${names.join(', ')} is on the PATH`);
}

// A scratch directory, removed when the tests are done.
const scratches = [];
export function scratchDirectory(what) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), `kvadrix5-${what}-`));
  scratches.push(directory);
  return directory;
}

export let browser;

before(async () => {
  const profile = scratchDirectory('profile');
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
// A viewport, when given, is set before the page is opened: setting one of
// a phone later reloads the page. The work the browser keeps: 'fresh' (what
// an earlier page kept is removed when the page is first opened, not when
// it is reloaded), 'kept' (left as it is), 'refused' (storage refused, as
// in a private window).
export async function openPage(url = pageUrl, {viewport = null, work = 'fresh'} = {}) {
  const page = await browser.newPage();
  if (viewport !== null) await page.setViewport(viewport);
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error));
  const downloads = scratchDirectory('downloads');
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  // Each page starts with the page's own settings, whatever another kept.
  await page.evaluateOnNewDocument(() => localStorage.clear());
  if (work === 'fresh') {
    await page.evaluateOnNewDocument(() => {
      if (sessionStorage.getItem('kvadrix5-test.opened') !== null) return;
      sessionStorage.setItem('kvadrix5-test.opened', '1');
      indexedDB.deleteDatabase('kvadrix5');
    });
  } else if (work === 'refused') {
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', {
      get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
    }));
  }
  await page.goto(url);
  await page.waitForFunction(() => window.kvadrix5Page && window.kvadrix5Page.state === 'waiting',
                             {timeout: kTimeout});
  return {page, url, requests, errors, downloads};
}

export async function closePage(opened) {
  assert.deepEqual(opened.errors, []);
  // A data: URL is bytes the page holds, not a request.
  const requests = opened.requests.filter((url) => !url.startsWith('data:'));
  assert.deepEqual([...new Set(requests)], [opened.url], 'the page made no other request');
  await opened.page.close();
}

export function pageState(page) {
  return page.evaluate(() => ({...window.kvadrix5Page}));
}

// Waits until the program waits for input again after `reads` reads, or
// has ended.
export async function nextWait(page, reads) {
  await page.waitForFunction(
      (before) => window.kvadrix5Page.state === 'ended' ||
                  (window.kvadrix5Page.state === 'waiting' && window.kvadrix5Page.reads > before),
      {timeout: kTimeout}, reads);
}

// Types one line at the keyboard and presses Enter, once the program waits.
// Returns how many bytes the program had written when it began to wait,
// where the terminal shows the line. An edited line is typed with a wrong
// last character, taken back with Backspace, and an arrow key in front.
export async function typeLine(page, line, {edited = false} = {}) {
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

export async function typeLines(page, lines, editedLines = new Set()) {
  const echoes = [];
  for (const [index, line] of lines.entries()) {
    echoes.push({offset: await typeLine(page, line, {edited: editedLines.has(index)}), line});
  }
  return echoes;
}

export async function terminalIdle(page) {
  await page.evaluate(() => new Promise((resolve) => window.terminal.write('', resolve)));
}

// The terminal's lines, rows that the terminal wrapped joined again, blanks
// at the ends of lines and empty lines at the end left off.
export async function terminalLines(page) {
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

export function trimmedLines(lines) {
  const trimmed = lines.map((line) => line.trimEnd());
  while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') trimmed.pop();
  return trimmed;
}

// The dialog as a terminal shows it: the program's output (the session's
// expected standard output, or its first outputEnd bytes, then its standard
// error) with each typed line and its line end where the program waited for
// it. The terminal echoes a line as the program reads it: "?" for a
// character code page 852 lacks.
export function expectedDialog(expectedStdout, echoes, expectedStderr = '', outputEnd = undefined) {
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

export async function expectEnded(page, status) {
  await page.waitForFunction(() => window.kvadrix5Page.state === 'ended', {timeout: kTimeout});
  assert.equal((await pageState(page)).exitStatus, status);
}

// Adds files through the page's button and the file chooser it opens.
export async function addByButton(page, files) {
  const [chooser] = await Promise.all([page.waitForFileChooser({timeout: kTimeout}),
                                       page.click('#add-file')]);
  await chooser.accept(files);
  await waitForFile(page, path.basename(files[files.length - 1]));
}

// Drops a file on the page as a drag from the desktop would.
export async function addByDrop(page, file) {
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

export async function waitForFile(page, name) {
  await page.waitForFunction((n) => document.querySelector(`#file-list li[data-name="${n}"]`),
                             {timeout: kTimeout}, name);
}

// Clicks a download button of a listed file ('utf8' first, 'cp852' as
// written) and returns the downloaded bytes.
export async function download(opened, name, which, savedName) {
  const buttons = await opened.page.$$(`#file-list li[data-name="${name}"] button`);
  assert.equal(buttons.length, 2, `${name} is listed with two downloads`);
  await buttons[{utf8: 0, cp852: 1}[which]].click();
  return downloaded(opened, savedName);
}

export async function pressWithControl(page, code) {
  await page.keyboard.down('Control');
  await page.keyboard.press(code);
  await page.keyboard.up('Control');
}

// --- The tables ---------------------------------------------------------------

// The table on screen: its caption, its labels, the text of each cell, the
// marked cell.
export async function shownTable(page) {
  return page.evaluate(() => {
    const table = document.getElementById('tableau');
    const text = (element) => element.textContent.replace(/\s+/g, ' ').trim();
    const marked = table.querySelector('td.next-pivot');
    return {
      caption: text(table.querySelector('caption')),
      title: text(document.getElementById('tableau-title')),
      columnLabels: [...table.querySelectorAll('thead th[scope="col"]')].map(text),
      rowLabels: [...table.querySelectorAll('tbody th[scope="row"]')].map(text),
      cells: [...table.querySelectorAll('tbody tr')].map((row) => [...row.querySelectorAll('td')].map(text)),
      marked: marked === null ? null : [Number(marked.dataset.row), Number(marked.dataset.column)],
      steps: [...document.querySelectorAll('#step-list button')].map(text),
      current: document.querySelector('#step-list button[aria-current]')?.dataset.step ?? null,
    };
  });
}

// Waits until the program, with count tableaux recorded, waits for an
// answer or has ended: the page has then drawn what it shows.
export async function waitForSteps(page, count) {
  await page.waitForFunction(
      (n) => window.kvadrix5Page.tableaux === n && ['waiting', 'ended'].includes(window.kvadrix5Page.state),
      {timeout: kTimeout}, count);
}

// A hidden view is drawn once it is shown, so the step's button is waited for.
export async function showStep(page, step) {
  const button = await page.waitForSelector(`#step-list button[data-step="${step}"]`, {timeout: kTimeout});
  await button.click();
}

// The cell's button-like target in the shown table.
export function cellSelector(row, column) {
  return `#tableau td[data-row="${row}"][data-column="${column}"]`;
}

// Clicks a cell and waits until the program waits again after the answers
// the click types.
export async function clickCell(page, row, column) {
  const {reads} = await pageState(page);
  await page.click(cellSelector(row, column));
  await page.waitForFunction(
      (before) => window.kvadrix5Page.state === 'ended' ||
                  (window.kvadrix5Page.state === 'waiting' && window.kvadrix5Page.reads > before + 1),
      {timeout: kTimeout}, reads);
}

// The terminal's lines of a whole run typed in a page of its own.
export async function typedScreenOf(lines) {
  const typed = await openPage();
  await typeLines(typed.page, lines);
  await expectEnded(typed.page, 0);
  const screen = await terminalLines(typed.page);
  await closePage(typed);
  return screen;
}

// --- Sessions and the native program ----------------------------------------

export function sessionFile(name, file) {
  return path.join(sessions, name, file);
}

export function readSession(name, file) {
  return readIfPresent(sessionFile(name, file));
}

// The lines of a session's input, as typed.
export function sessionInput(name) {
  return inputLines(fs.readFileSync(sessionFile(name, 'input')));
}

// The lines of a session's input as typed: its bytes are code page 852.
export function inputLines(bytes) {
  const text = codec.decode(bytes);
  assert.ok(text.endsWith('\n'));
  return text.slice(0, -1).split('\n');
}

// The native program on the same input, in a scratch directory with the
// given data files: the bytes of the file it writes.
export function nativeFile(inputBytes, dataFiles, written, args = []) {
  const directory = scratchDirectory('native');
  for (const file of dataFiles) fs.copyFileSync(file, path.join(directory, path.basename(file)));
  const run = spawnSync(nativeProgram, args, {cwd: directory, input: inputBytes,
                                              stdio: ['pipe', 'ignore', 'pipe']});
  assert.equal(run.error, undefined, `${nativeProgram} runs`);
  return fs.readFileSync(path.join(directory, written));
}

// The native program's run record for the input, in a file of a scratch
// directory: its path.
export function nativeRecord(inputBytes, dataFiles = []) {
  const record = nativeFile(inputBytes, dataFiles, 'run.jsonl', ['--record', 'run.jsonl']);
  const file = path.join(scratchDirectory('record'), 'run.jsonl');
  fs.writeFileSync(file, record);
  return file;
}

// A companion program beside the native kvadrix5 (kvadrix5-export or
// kvadrix5-check) with the arguments: {stdout, stderr, status}.
export function nativeCompanion(name, args, input = undefined) {
  const program = path.join(path.dirname(nativeProgram), name);
  const run = spawnSync(program, args, {input, encoding: 'utf8'});
  assert.equal(run.error, undefined, `${program} runs`);
  return {stdout: run.stdout, stderr: run.stderr, status: run.status};
}

// Waits for a file the page downloads, takes its bytes and removes it, so
// that the same name may be downloaded again.
export async function downloaded(opened, name) {
  const target = path.join(opened.downloads, name);
  const deadline = Date.now() + kTimeout;
  // Chromium may show the file before it has written it whole.
  const done = () => fs.existsSync(target) &&
                     !fs.readdirSync(opened.downloads).some((file) => file.endsWith('.crdownload'));
  let size = -1;
  while (!done() || fs.statSync(target).size !== size) {
    assert.ok(Date.now() < deadline, `${name} was downloaded`);
    size = done() ? fs.statSync(target).size : -1;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const bytes = fs.readFileSync(target);
  fs.rmSync(target);
  return bytes;
}

// keyboard_rational_transcript typed up to the another-step question after
// its first step, and what its transcript holds by then: everything before
// the second step's record.
export const kFirstStepLines = 18;
export function transcriptAfterFirstStep() {
  const whole = readSession('keyboard_rational_transcript', 'expected_files/r.txt');
  return whole.slice(0, whole.indexOf('\nA föelem sora és oszlopa:  2 , 2'));
}

// The UTF-8 download: the expected text with the program's CR LF.
export function utf8Of(expectedText) {
  return Buffer.from(expectedText.replace(/\n/g, '\r\n'), 'utf8');
}

