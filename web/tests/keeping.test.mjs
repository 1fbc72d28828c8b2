// The work the browser keeps, in headless Chromium through real input: a
// reload offers "Folytatás", which replays the kept answers with the kept
// files and leaves the run where it was (its transcript then the typed
// session's), or a clean start; two tabs keep two runs; where storage is
// refused the page says so and works on.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build/kvadrix5 node --test web/tests/
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {test} from 'node:test';

import {
  closePage, download, expectEnded, kFirstStepLines, kTimeout, nativeFile, nativeRecord, openPage, pageState, sessionInput,
  typeLines, utf8Of, readSession,
} from './driver.mjs';
import {codec} from './support.mjs';

const kName = 'keyboard_rational_transcript';

// Waits until the browser keeps the answers given so far.
async function keptAnswers(page, count) {
  await page.waitForFunction((n) => window.kvadrix5Page.keptAnswers === n, {timeout: kTimeout}, count);
}

// Reloads the page and waits until it has looked for kept work.
async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => window.kvadrix5Page && window.kvadrix5Page.state === 'waiting' &&
                                   window.kvadrix5Page.keeping === 'on', {timeout: kTimeout});
}

test('after a reload "Folytatás" replays the kept answers in the kept folder, and going on gives the typed session', async () => {
  const lines = sessionInput(kName);
  const opened = await openPage();
  const {page} = opened;
  await typeLines(page, lines.slice(0, kFirstStepLines));  // up to the question of another step
  await keptAnswers(page, kFirstStepLines);
  await reload(page);
  assert.deepEqual((await pageState(page)).offered, {answers: kFirstStepLines, tableaux: 2, files: 1});
  assert.match(await page.$eval('#resume-text', (text) => text.textContent), /18 válasz, 1 lépés, 1 fájl/);
  await page.click('#resume-go');
  await page.waitForFunction(() => window.kvadrix5Page.runs === 2 && window.kvadrix5Page.state === 'waiting',
                             {timeout: kTimeout});
  const state = await pageState(page);
  assert.deepEqual([state.tableaux, state.asked, state.offered], [2, 'another', null]);
  assert.match(await page.$eval('#status', (status) => status.textContent), /^Folytatás/);
  assert.ok(await page.$eval('#resume', (offer) => offer.hidden));
  await page.click('#terminal');
  await typeLines(page, lines.slice(kFirstStepLines));
  await expectEnded(page, 0);
  const transcript = await download(opened, 'r.txt', 'cp852', 'r.txt');
  assert.ok(transcript.equals(nativeFile(Buffer.from(codec.encode(lines.join('\n') + '\n')), [], 'r.txt')));
  assert.deepEqual(await download(opened, 'r.txt', 'utf8', 'r-utf8.txt'), utf8Of(readSession(kName, 'expected_files/r.txt')));
  await closePage(opened);
});

// The record of the tab's newest kept entry, as text.
function keptRecord(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const opening = indexedDB.open('kvadrix5');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const reading = opening.result.transaction('work').objectStore('work').getAll();
      reading.onerror = () => reject(reading.error);
      reading.onsuccess = () => {
        const [newest] = reading.result.sort((a, b) => b.savedAt - a.savedAt);
        opening.result.close();
        newest.record.text().then(resolve, reject);
      };
    };
  }));
}

// Each keeping adds the record's new lines to what it kept: at every wait,
// and at the end, the kept record is the run's, byte for byte.
test('the kept record is the run\'s record at every keeping, added to as the run goes', async () => {
  const lines = sessionInput(kName);
  const input = (some) => Buffer.from(codec.encode(some.join('\n') + '\n'));
  const opened = await openPage();
  const {page} = opened;
  await typeLines(page, lines.slice(0, kFirstStepLines));
  await keptAnswers(page, kFirstStepLines);
  const first = fs.readFileSync(nativeRecord(input(lines.slice(0, kFirstStepLines))), 'utf8');
  assert.equal(first.trimEnd().split('\n').length, 2, 'the entered tableau and the first step');
  assert.equal(await keptRecord(page), first);
  await typeLines(page, lines.slice(kFirstStepLines));
  await expectEnded(page, 0);
  await keptAnswers(page, lines.length);
  assert.equal(await keptRecord(page), fs.readFileSync(nativeRecord(input(lines)), 'utf8'));
  await closePage(opened);
});

test('a clean start drops the kept work, and the next reload offers nothing', async () => {
  const opened = await openPage();
  const {page} = opened;
  await typeLines(page, sessionInput(kName).slice(0, 3));
  await keptAnswers(page, 3);
  await reload(page);
  assert.equal((await pageState(page)).offered.answers, 3);
  await page.click('#resume-clean');
  await keptAnswers(page, 0);
  assert.deepEqual(await page.$$eval('#file-list li', (items) => items.length), 0);
  await reload(page);
  assert.equal((await pageState(page)).offered, null);
  assert.ok(await page.$eval('#resume', (offer) => offer.hidden));
  await closePage(opened);
});

test('two tabs keep two runs', async () => {
  const first = await openPage();
  await typeLines(first.page, ['n', 'n', 'n']);
  await keptAnswers(first.page, 3);
  const second = await openPage(undefined, {work: 'kept'});
  await second.page.waitForFunction(() => window.kvadrix5Page.keeping === 'on', {timeout: kTimeout});
  assert.equal((await pageState(second.page)).offered, null, "the first tab's run is not offered to the second");
  await typeLines(second.page, ['n']);
  await keptAnswers(second.page, 1);
  await reload(first.page);
  assert.equal((await pageState(first.page)).offered.answers, 3);
  await reload(second.page);
  assert.equal((await pageState(second.page)).offered.answers, 1);
  await closePage(second);
  // Once its tab is closed, a new tab takes its work over.
  const third = await openPage(undefined, {work: 'kept'});
  await third.page.waitForFunction(() => window.kvadrix5Page.keeping === 'on', {timeout: kTimeout});
  assert.equal((await pageState(third.page)).offered.answers, 1);
  await closePage(third);
  await closePage(first);
});

test('where storage is refused the page says the work will not be kept, and works on', async () => {
  const opened = await openPage(undefined, {work: 'refused'});
  const {page} = opened;
  await page.waitForFunction(() => window.kvadrix5Page.keeping === 'refused', {timeout: kTimeout});
  assert.match(await page.$eval('#keeping-note', (note) => (note.hidden ? '' : note.textContent)),
               /^A munka nem marad meg: a böngésző nem engedi tárolni \(SecurityError\)/);
  await typeLines(page, ['n', 'n', 'n', '1', '1', 'r', '5 1', 'e', '1', '1', 'n']);
  await expectEnded(page, 0);
  await closePage(opened);
});
