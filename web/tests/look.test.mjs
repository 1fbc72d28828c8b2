// What a newcomer sees, in headless Chromium: the help with its English
// line, the downloads' order and names, the theme that follows the system
// and the choice, the font size, the printout of every tableau (read back
// from the PDF with pdftotext), each new tableau announced politely, and
// the time to the first prompt.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build/kvadrix5 node --test web/tests/
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {test} from 'node:test';

import {
  browser, closePage, expectEnded, openPage, pageUrl, sessionInput, typeLines, waitForSteps,
} from './driver.mjs';
import {webBuild} from './support.mjs';

test('the help tells each question of the dialog, with a line in English', async () => {
  const opened = await openPage();
  const {page} = opened;
  assert.equal(await page.$eval('#help', (help) => help.hidden), true);
  await page.click('#help-button');
  const help = await page.$eval('#help', (section) => ({
    hidden: section.hidden,
    expanded: document.getElementById('help-button').getAttribute('aria-expanded'),
    english: section.querySelector('[lang="en"]')?.textContent ?? '',
    questions: [...section.querySelectorAll('ol > li strong')].map((strong) => strong.textContent),
  }));
  assert.equal(help.hidden, false);
  assert.equal(help.expanded, 'true');
  assert.match(help.english, /^In English: .*pivot/);
  // One item for each question, in the dialog's order.
  assert.deepEqual(help.questions.map((question) => question.split(/[ ?]/)[0]),
                   ['Kér', 'Kívánja', 'Az', 'Tizedes-', 'Az', 'A', 'Kér']);
  await closePage(opened);
});

test('the UTF-8 download comes first and says so', async () => {
  const opened = await openPage();
  await typeLines(opened.page, sessionInput('keyboard_rational_transcript').slice(0, 3));
  assert.deepEqual(await opened.page.$$eval('#file-list li[data-name="r.txt"] button',
                                            (buttons) => buttons.map((button) => button.textContent)),
                   ['UTF-8 letöltés (részleges)', '852-es kódlap (részleges)']);
  await closePage(opened);
});

async function colours(page, theme) {
  await page.waitForFunction((wanted) => document.documentElement.dataset.theme === wanted, {}, theme);
  return page.evaluate(() => ({
    theme: document.documentElement.dataset.theme,
    page: getComputedStyle(document.body).backgroundColor,
    terminal: window.terminal.options.theme.background,
  }));
}

test('the theme follows the system until one is chosen', async () => {
  const opened = await openPage();
  const {page} = opened;
  const dark = {theme: 'dark', page: 'rgb(30, 30, 30)', terminal: '#1e1e1e'};
  const light = {theme: 'light', page: 'rgb(255, 255, 255)', terminal: '#ffffff'};
  await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
  assert.deepEqual(await colours(page, 'dark'), dark);
  await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'light'}]);
  assert.deepEqual(await colours(page, 'light'), light);
  await page.click('#help-button');
  await page.select('#theme', 'dark');
  assert.deepEqual(await colours(page, 'dark'), dark);
  await page.select('#theme', 'system');
  assert.deepEqual(await colours(page, 'light'), light);
  await closePage(opened);
});

test('the font size control makes the page and the terminal larger and smaller', async () => {
  const opened = await openPage();
  const {page} = opened;
  const size = () => page.evaluate(() => ({
    page: parseFloat(getComputedStyle(document.documentElement).fontSize),
    terminal: window.terminal.options.fontSize,
    rows: window.terminal.rows,
  }));
  await page.click('#help-button');
  await new Promise((resolve) => setTimeout(resolve, 200));
  const before = await size();
  await page.click('#font-larger');
  await page.click('#font-larger');
  await new Promise((resolve) => setTimeout(resolve, 200));
  const larger = await size();
  assert.ok(larger.page > before.page && larger.terminal > before.terminal, JSON.stringify([before, larger]));
  assert.ok(larger.rows < before.rows, 'the terminal fits fewer rows');
  await page.click('#font-smaller');
  await page.click('#font-smaller');
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.deepEqual(await size(), before);
  await closePage(opened);
});

test('printing prints every tableau, and not the terminal', async () => {
  const opened = await openPage();
  const {page} = opened;
  await typeLines(page, sessionInput('keyboard_rational_transcript'));
  await expectEnded(page, 0);
  const pdf = await page.pdf({format: 'A4'});
  const file = `${webBuild}/screenshots/print.pdf`;
  fs.mkdirSync(`${webBuild}/screenshots`, {recursive: true});
  fs.writeFileSync(file, pdf);
  const text = spawnSync('pdftotext', ['-layout', file, '-'], {encoding: 'utf8'});
  assert.equal(text.status, 0, 'pdftotext reads the printout');
  for (const caption of ['A kiinduló tábla, 2 × 3', 'A táblázat a(z) 1. lépés után; föelem: 1. sor, 1. oszlop (e1, A1)',
                         'A táblázat a(z) 2. lépés után; föelem: 2. sor, 2. oszlop (e2, A2)']) {
    assert.ok(text.stdout.includes(caption), `${caption} in:\n${text.stdout}`);
  }
  assert.doesNotMatch(text.stdout, /Kér újabb|Munkamappa|Új futás/);
  assert.equal(await page.$eval('#print-tables', (tables) => tables.childElementCount), 0, 'gone after printing');
  await closePage(opened);
});

test('each new tableau is announced politely', async () => {
  const opened = await openPage();
  const {page} = opened;
  const lines = sessionInput('keyboard_rational_transcript');
  const announced = () => page.$eval('#tables-announce', (region) => [region.getAttribute('role'),
                                                                       region.getAttribute('aria-live'),
                                                                       region.textContent]);
  await typeLines(page, lines.slice(0, 16));
  await waitForSteps(page, 1);
  assert.deepEqual(await announced(), ['status', 'polite', 'A kiinduló tábla, 2 × 3']);
  await typeLines(page, lines.slice(16, 18));
  await waitForSteps(page, 2);
  assert.deepEqual(await announced(),
                   ['status', 'polite', 'A táblázat a(z) 1. lépés után; föelem: 1. sor, 1. oszlop (e1, A1)']);
  await closePage(opened);
});

// The time from the start of the navigation to the first prompt, the page
// opened afresh each time from file://, and its size: figures printed, not
// a bound (a machine's speed is no test's business).
test('the page waits for its first answer when opened, its time to the first prompt printed', async (t) => {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.newPage();
    await page.goto(pageUrl);
    await page.waitForFunction(() => window.kvadrix5Page.state === 'waiting');
    times.push(await page.evaluate(() => window.kvadrix5Page.firstPromptMs));
    await page.close();
  }
  const size = fs.statSync(`${webBuild}/kvadrix5.html`).size;
  t.diagnostic(`first prompt after ${times.map((ms) => ms.toFixed(0)).join(', ')} ms; page ${size} bytes`);
  assert.ok(times.every((ms) => Number.isFinite(ms) && ms > 0), times.join(', '));
});
