// A run's state as the page follows it, from what the program itself tells:
// its phase (starting, running, waiting for an answer, ended), the question
// it asks ("asks pivot-row"), the display it was told ("display pattern"),
// and the answers the page types for it, one at each wait (a script).

// The phases and the events that move between them; an event a phase does
// not name leaves it as it is (an ended run stays ended).
const kPhases = {
  starting: {running: 'running', ended: 'ended'},
  running: {wait: 'waiting', ended: 'ended'},
  waiting: {answer: 'running', ended: 'ended'},
  ended: {},
};

export function nextPhase(phase, event) {
  if (!(phase in kPhases)) throw new Error('no such phase: ' + phase);
  return kPhases[phase][event] ?? phase;
}

// An event of the program: {asks: question} or {pattern: true|false}, or
// null for a text the page does not know (a later program's).
export function programEvent(text) {
  if (text.startsWith('asks ')) return {asks: text.slice('asks '.length)};
  if (text === 'display pattern' || text === 'display values') return {pattern: text === 'display pattern'};
  return null;
}

// Whether a cell of the table may answer the question: the pivot's row, or
// whether to take another step (which a chosen cell answers "y" first).
export function mayChoose(asked) {
  return asked === 'pivot-row' || asked === 'another';
}

// The lines a cell chosen at the question types, or null where it types none.
export function pivotLines(asked, row, column) {
  if (!mayChoose(asked)) return null;
  return (asked === 'another' ? ['y'] : []).concat([String(row), String(column)]);
}

// A script of answers for the page to type: lines ({bytes, ended,
// overwrite}) taken one a wait until the program, with `steps` tableaux
// recorded, asks for a pivot, or the lines run out. A replay gives a run's
// own answers again in a folder that may already hold the files that run
// wrote: see nextScripted.
export function replayScript(answers, steps, notices) {
  return {lines: answers.slice(), steps, replay: true, notices};
}

export function typedScript(lines) {
  return {lines: lines.slice(), steps: null, replay: false, notices: null};
}

// A script that answers the program's questions by what it asks: answers
// maps a question ('printer', 'data-file-name', ...) to the line that
// answers it, each at most once; it ends where the program asks `stopAt`
// (notice reached), or a question it has no answer for or has answered
// already (notice short, and that question).
export function answeringScript(answers, stopAt, notices) {
  return {answers: {...answers}, stopAt, notices, lines: null};
}

function nextAnswering(script, asked) {
  if (asked === script.stopAt) return {done: script.notices.reached};
  if (!Object.hasOwn(script.answers, asked)) return {done: script.notices.short, stoppedAt: asked};
  const line = script.answers[asked];
  delete script.answers[asked];
  return {type: line};
}

// What the page does at a wait with the script: {type: answer}, {type:
// overwrite} (answer "i" to an overwrite question the run did not meet), or
// {done: notice} (the script ends; the notice, or null, is the status).
// situation: {asked, steps}, the question and the tableaux recorded.
// A replay passes over an overwrite answer whose question it does not meet.
export function nextScripted(script, {asked, steps}) {
  if (script.lines === null) return nextAnswering(script, asked);
  const reached = script.steps !== null && steps === script.steps && asked === 'pivot-row';
  if (reached || script.lines.length === 0) {
    if (script.notices === null) return {done: null};
    return {done: reached || script.steps === null ? script.notices.reached : script.notices.short};
  }
  if (script.replay) {
    const overwriteAsked = asked === 'overwrite';
    while (!overwriteAsked && script.lines.length > 0 && script.lines[0].overwrite) script.lines.shift();
    if (script.lines.length === 0) return nextScripted(script, {asked, steps});
    if (overwriteAsked && !script.lines[0].overwrite) return {overwrite: true};
  }
  return {type: script.lines.shift()};
}
