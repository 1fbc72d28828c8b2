// The page's speed budget, as a benchmark that prints its figures (it
// asserts only that each run ends as the native program's does): the
// pasted 30 × 30 decimal batch sessions of bench/make_sessions.py, 100 and
// 1,000 steps, with the tables shown, against the same session with the
// tables hidden and the program writing no record (the terminal alone).
// The budget: at most 2 × for 1,000 steps and 1.5 × for 100. Between them,
// the tables hidden with the record written: what the record costs alone.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build-release/kvadrix5 node --test web/bench/page_speed.bench.mjs
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {addByButton, closePage, download, kTimeout, nativeFile, openPage, scratchDirectory} from '../tests/driver.mjs';
import {codec, repository} from '../tests/support.mjs';

const kRepeats = 3;
const kBudget = {100: 1.5, 1000: 2};

// The milliseconds from the paste to the run's end, and to the end's work
// kept in the browser (which follows the end in a task of its own), in the
// page's clock.
async function pastedRun(folder, steps, {record, shown}) {
  const opened = await openPage(undefined, {viewport: {width: 1366, height: 768, deviceScaleFactor: 1}});
  const {page} = opened;
  // Set before the page's scripts run, as the page reads it; every variant
  // is reloaded alike.
  await page.evaluateOnNewDocument((withRecord) => { window.kvadrix5PageOptions = {record: withRecord}; }, record);
  await page.reload();
  await page.waitForFunction(() => window.kvadrix5Page?.state === 'waiting', {timeout: kTimeout});
  if (!shown) await page.addStyleTag({content: '#tables-view { display: none; }'});
  await addByButton(page, [path.join(folder, 'data.txt')]);
  await page.click('#terminal');
  const answers = fs.readFileSync(path.join(folder, `answers-${steps}.txt`));
  const started = await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    const at = performance.now();
    document.querySelector('#terminal textarea').dispatchEvent(
        new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    return at;
  }, codec.decode(answers));
  await page.waitForFunction(() => window.kvadrix5Page.state === 'ended', {timeout: 10 * kTimeout});
  const answerCount = codec.decode(answers).split('\n').length - 1;
  await page.waitForFunction((n) => window.kvadrix5Page.keptAnswers === n, {timeout: kTimeout}, answerCount);
  const {endedMs, keptMs, exitStatus, tableaux} = await page.evaluate(() => ({...window.kvadrix5Page}));
  assert.equal(exitStatus, 0);
  assert.equal(tableaux, record ? steps + 1 : 0);
  const transcript = await download(opened, `transcript-${steps}.txt`, 'cp852', `transcript-${steps}.txt`);
  assert.ok(transcript.equals(nativeFile(answers, [path.join(folder, 'data.txt')], `transcript-${steps}.txt`)));
  await closePage(opened);
  return {ended: endedMs - started, kept: keptMs - started};
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

test('pasted 30 × 30 decimal sessions: the tables shown against the terminal alone', {timeout: 600000}, async (t) => {
  const generated = scratchDirectory('bench');
  const made = spawnSync('python3', [path.join(repository, 'bench', 'make_sessions.py'), generated,
                                     '--steps', '1000', '100']);
  assert.equal(made.status, 0, String(made.stderr));
  const folder = path.join(generated, 'decimal');
  for (const steps of [100, 1000]) {
    const figures = {};
    for (const [name, variant] of [['tables', {record: true, shown: true}], ['record', {record: true, shown: false}],
                                   ['terminal', {record: false, shown: false}]]) {
      const times = [];
      for (let i = 0; i < kRepeats; ++i) times.push(await pastedRun(folder, steps, variant));
      figures[name] = median(times.map((time) => time.ended));
      figures[name + 'Kept'] = median(times.map((time) => time.kept));
    }
    const ratio = figures.tables / figures.terminal;
    t.diagnostic(`${steps} steps: ${figures.tables.toFixed(0)} ms with the tables, ${figures.terminal.toFixed(0)} ms ` +
                 `with the tables hidden and no record: ${ratio.toFixed(2)} × (budget ${kBudget[steps]} ×); ` +
                 `${figures.record.toFixed(0)} ms with the record and the tables hidden (median of ${kRepeats}); ` +
                 `the work kept ${figures.tablesKept.toFixed(0)} ms and ${figures.terminalKept.toFixed(0)} ms ` +
                 'after the paste');
  }
});
