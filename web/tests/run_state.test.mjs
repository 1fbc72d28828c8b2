// The run's state machine under node: the phases the program's events move
// it through, the questions a chosen cell answers, and the scripts of
// answers the page types (a cell's pivot, a replay of a run's answers).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {answeringScript, mayChoose, nextPhase, nextScripted, pivotLines, programEvent, replayScript, typedScript} from
    '../page/run_state.js';

test('the phases follow the run: started, waiting, answered, ended for good', () => {
  const cases = [
    ['starting', 'running', 'running'], ['starting', 'ended', 'ended'], ['starting', 'wait', 'starting'],
    ['running', 'wait', 'waiting'], ['running', 'answer', 'running'], ['running', 'ended', 'ended'],
    ['waiting', 'answer', 'running'], ['waiting', 'wait', 'waiting'], ['waiting', 'ended', 'ended'],
    ['ended', 'wait', 'ended'], ['ended', 'answer', 'ended'], ['ended', 'running', 'ended'],
  ];
  for (const [phase, event, next] of cases) assert.equal(nextPhase(phase, event), next, `${phase} + ${event}`);
  assert.throws(() => nextPhase('asleep', 'wait'), /asleep/);
});

test("the program's events name its question and display; others are passed over", () => {
  assert.deepEqual(programEvent('asks pivot-row'), {asks: 'pivot-row'});
  assert.deepEqual(programEvent('asks cell 2 3'), {asks: 'cell 2 3'});
  assert.deepEqual(programEvent('display pattern'), {pattern: true});
  assert.deepEqual(programEvent('display values'), {pattern: false});
  assert.equal(programEvent('display colours'), null);
  assert.equal(programEvent('ends'), null);
});

test('a chosen cell answers the pivot question, and the question of another step with "y" first', () => {
  assert.deepEqual(pivotLines('pivot-row', 2, 13), ['2', '13']);
  assert.deepEqual(pivotLines('another', 1, 1), ['y', '1', '1']);
  for (const asked of ['pivot-column', 'overwrite', 'display', 'cell 1 1', null]) {
    assert.equal(pivotLines(asked, 1, 1), null, String(asked));
    assert.equal(mayChoose(asked), false);
  }
});

const line = (text, overwrite = false) => ({bytes: Uint8Array.from(Buffer.from(text + '\n')), ended: false, overwrite});
const notices = {reached: 'there', short: 'ran out'};

// The answers a script gives at the waits, each wait's situation in turn,
// until it is done: ['text' | 'i (overwrite)' | {done}].
function played(script, situations) {
  const given = [];
  for (const situation of situations) {
    const next = nextScripted(script, situation);
    if ('done' in next) return [...given, {done: next.done}];
    given.push(next.overwrite ? 'i (overwrite)' : Buffer.from(next.type.bytes).toString().trim());
  }
  return given;
}

test('a replay gives the answers until the run, with the tableaux asked for, asks for a pivot', () => {
  const answers = [line('n'), line('n'), line('2'), line('1'), line('y'), line('2'), line('2')];
  const script = replayScript(answers, 2, notices);
  assert.deepEqual(played(script, [
    {asked: 'printer', steps: 0}, {asked: 'transcript', steps: 0}, {asked: 'pivot-row', steps: 1},
    {asked: 'pivot-column', steps: 1}, {asked: 'another', steps: 2}, {asked: 'pivot-row', steps: 2},
  ]), ['n', 'n', '2', '1', 'y', {done: 'there'}]);
  assert.equal(answers.length, 7, "the run's own answers are kept");
  // Run out before: the status says so.
  assert.deepEqual(played(replayScript([line('n')], 3, notices), [{asked: 'printer', steps: 0}, {asked: 'x', steps: 0}]),
                   ['n', {done: 'ran out'}]);
  // At the tableaux asked for, another question does not end it.
  assert.deepEqual(played(replayScript([line('y')], 1, notices), [{asked: 'another', steps: 1}]), ['y']);
});

test('a replay answers "i" to an overwrite its run did not meet, and passes over one it does not meet', () => {
  const met = replayScript([line('t.txt'), line('i', true), line('x')], null, notices);
  assert.deepEqual(played(met, [{asked: 'transcript-name', steps: 0}, {asked: 'overwrite', steps: 0},
                                {asked: 'comment', steps: 0}]), ['t.txt', 'i', 'x']);
  const unmet = replayScript([line('t.txt'), line('i', true), line('x')], null, notices);
  assert.deepEqual(played(unmet, [{asked: 'transcript-name', steps: 0}, {asked: 'comment', steps: 0}]), ['t.txt', 'x']);
  const news = replayScript([line('t.txt'), line('x')], null, notices);
  assert.deepEqual(played(news, [{asked: 'transcript-name', steps: 0}, {asked: 'overwrite', steps: 0},
                                 {asked: 'comment', steps: 0}, {asked: 'data-from-file', steps: 0}]),
                   ['t.txt', 'i (overwrite)', 'x', {done: 'there'}]);
});

test("a cell's script types its lines and ends without a notice", () => {
  assert.deepEqual(played(typedScript([line('y'), line('1'), line('2')]),
                          Array(4).fill({asked: 'overwrite', steps: 1})), ['y', '1', '2', {done: null}]);
});

test('a script that answers by the question asked stops at its question, or at one it cannot answer', () => {
  const notices = {reached: 'ready', short: 'stopped'};
  const answers = {'printer': line('n'), 'transcript': line('n'), 'data-from-file': line('i'),
                   'data-file-name': line('tabla-1.txt'), 'arithmetic': line('r')};
  const asked = (question) => ({asked: question, steps: 0});
  assert.deepEqual(played(answeringScript(answers, 'display', notices),
                          ['printer', 'transcript', 'data-from-file', 'data-file-name', 'arithmetic', 'display'].map(asked)),
                   ['n', 'n', 'i', 'tabla-1.txt', 'r', {done: 'ready'}]);
  // The data file's name asked again (the file could not be read) is not answered twice.
  assert.deepEqual(played(answeringScript(answers, 'display', notices),
                          ['printer', 'transcript', 'data-from-file', 'data-file-name', 'data-file-name'].map(asked)),
                   ['n', 'n', 'i', 'tabla-1.txt', {done: 'stopped'}]);
  assert.deepEqual(played(answeringScript(answers, 'display', notices), [asked('cell 1 1')]), [{done: 'stopped'}]);
  assert.equal(Object.keys(answers).length, 5, 'the answers given are kept');
});
