// The page around the program: a terminal for its dialog, a working folder
// in memory for its files (kept in the browser, keeping.js), and runs one
// after another, whose state follows the program's own events
// (run_state.js).
//
// The terminal behaves as a console in line mode (line_editor.js): typed characters are
// echoed and collected, Backspace takes the last one back, Enter hands the
// line to the program (as code page 852 bytes and a line feed), and Ctrl-D
// ends the input (what is typed of the line goes first). Ctrl-C interrupts
// the run, as SIGINT would, and a new run started while one waits
// interrupts that one first, as a closed terminal would (SIGHUP): either
// way the program passes on what its transcript holds before it ends. With
// text selected Ctrl-C copies it instead, Ctrl-V pastes, and Tab moves to
// the page's next control: those keys are left to the browser. The keys of
// arrows and other special keys are not taken into the line. The program's
// output, code page 852 bytes, is shown as Unicode, and what it wrote
// before each wait for an answer is also put into a polite live region for
// screen readers. The program runs as a person at a keyboard
// (--interactive), and writes its run record (--record) to a device of the
// page, from which every tableau is shown as a table (table_view.js).
//
// Some answers are typed by the page itself, one line at each wait of the
// program, as a person would type them: a cell clicked while the program
// asks for a pivot types its row and column ("y" first at the question of
// another step); "Visszalépés" and "Vissza ide" replay the run's own
// answers in a new run up to where it asked for its last pivot, or for the
// pivot after the chosen tableau, and "Folytatás" the kept answers after a
// reload (a file its run wrote, met again, is overwritten, as the run did);
// a tableau entered in the grid answers the questions up to the display.
// The keyboard waits meanwhile.
//
// For tests the page exposes the terminal as window.terminal and its state
// as window.kvadrix5Page.
import {FitAddon} from '@xterm/addon-fit';
import {Terminal} from '@xterm/xterm';

import {runMain} from '../arguments.js';
import {pageAppearance} from './appearance.js';
import {loadCompanions, wasmBytes} from './companions.js';
import {cp852Codec} from './cp852.js';
import {workingFolder} from './folder.js';
import {dataFileText} from './grid.js';
import {gridEntry} from './grid_entry.js';
import {openKeeping} from './keeping.js';
import {editLine, retyped} from './line_editor.js';
import {recordDevice, recordReader} from './record.js';
import {answeringScript, mayChoose, nextPhase, nextScripted, pivotLines, programEvent, replayScript, typedScript} from './run_state.js';
import {studyTools} from './study.js';
import {tableauView} from './table_view.js';

// The code points of code page 852's bytes 0x80..0xFF, put in by the build
// from the program's own table.
/* global kvadrix5Cp852Upper, kvadrix5Constants, createKvadrix5 */

{
  const codec = cp852Codec(kvadrix5Cp852Upper);
  // The program writes its record for the tables. A benchmark measures the
  // terminal alone by setting window.kvadrix5PageOptions = {record: false}
  // before the page runs: no record, and so no tables.
  const withRecord = (window.kvadrix5PageOptions ?? {}).record !== false;
  const kFolder = '/munka';  // the run's working folder in the program's file system
  const kRecordDevice = '/dev/kvadrix5-record';
  // The interruptions, by the numbers of the signals they stand for: the
  // program ends as those signals would end it (status 128 + n).
  const kHangup = 1;
  const kInterrupt = 2;

  const terminal = new Terminal({
    convertEol: false,  // the program writes CR LF itself
    scrollback: 20000,
    cursorBlink: true,
    fontFamily: 'DejaVu Sans Mono, Menlo, Consolas, monospace',
    // Rows of exactly the font's height cut off the accents of capitals
    // (É, Ö) at a pixel density of 1.
    lineHeight: 1.2,
  });
  const fitAddon = new FitAddon();
  terminal.loadAddon(fitAddon);
  const terminalElement = document.getElementById('terminal');
  terminal.open(terminalElement);
  fitAddon.fit();
  // The terminal follows its box, which follows the window (and a phone's
  // keyboard, which makes the window smaller).
  // A hidden view (a narrow screen shows one at a time) keeps its size.
  function fitTerminal() {
    if (terminalElement.clientHeight > 0 && terminalElement.clientWidth > 0) fitAddon.fit();
  }
  new ResizeObserver(fitTerminal).observe(terminalElement);
  window.terminal = terminal;

  pageAppearance({
    terminal,
    fit: fitTerminal,
    onView: (name) => {
      if (name === 'dialog') terminal.focus();
      // A hidden table is not drawn; shown again, it is drawn at once.
      if (name === 'tables') view.settle();
    },
  });

  // Keys the browser handles better than the terminal would: the terminal
  // would clear the selection and send Ctrl-C, send Ctrl-V as a control
  // character, and keep Tab.
  terminal.attachCustomKeyEventHandler((event) => {
    const plain = !event.altKey && !event.metaKey;
    if (event.key === 'Tab' && plain && !event.ctrlKey) return false;
    if (plain && event.ctrlKey && !event.shiftKey) {
      if (event.code === 'KeyV') return false;
      if (event.code === 'KeyC' && terminal.hasSelection()) return false;
    }
    return true;
  });

  const wasmBinary = wasmBytes('kvadrix5-wasm');  // a promise, the same bytes for every run
  // The companions' module is loaded once the program first waits: the
  // first prompt comes sooner, and the first table later.
  let startCompanions;
  const companions = new Promise((resolve) => { startCompanions = resolve; }).then(loadCompanions);
  let calls = null;  // the companions' calls, once loaded

  const pageState = {
    runs: 0,             // runs started
    liveRuns: 0,         // runs started that have not ended
    state: 'starting',   // 'starting', 'running', 'waiting' (for input) or 'ended'
    exitStatus: null,    // of the last run that ended; null while running or after a crash
    outputBytes: 0,      // bytes the current run has written to the console
    reads: 0,            // console reads the current run has made
    firstPromptMs: null, // when the page's first run first waited, from the navigation's start
    endedMs: null,       // when the last run ended, from the navigation's start
    pauses: 0,           // pauses the current run has made between pivot steps
    tableaux: 0,         // tableaux the current run has recorded: the entered one, one a step
    asked: null,         // the question the current run asks, as the program tells it
    keeping: 'starting', // whether the work is kept in the browser: 'starting', 'on' or 'refused'
    keptAnswers: null,   // the answers the last completed keeping held
    keptMs: null,        // when it completed, from the navigation's start
    offered: null,       // kept work offered after a reload: {answers, tableaux, files}
  };
  window.kvadrix5Page = pageState;

  const statusElement = document.getElementById('status');
  const stepBackButton = document.getElementById('step-back');
  const backHereButton = document.getElementById('back-here');
  // The run's phase moves by the event (run_state.js); the status says it.
  function setState(event, text) {
    pageState.state = event === 'starting' ? 'starting' : nextPhase(pageState.state, event);
    statusElement.textContent = text;
  }

  // What the program wrote before each wait, for screen readers: at most
  // its last lines (a replay writes whole runs at once; the tables are
  // there to be read), and the last few waits' worth is kept.
  const spokenElement = document.getElementById('spoken');
  const kSpokenKept = 20;
  const kSpokenLines = 40;
  function speak(text, tableau = null) {
    let lines = text.split(/\r?\n/).map((line) => line.trim()).filter((line) => line !== '');
    // The rows of a tableau are the table's to read: a wait after one says
    // which tableau it is and the question that follows it.
    if (tableau !== null) {
      lines = [(tableau.step === 0 ? 'a kiinduló tábla, ' : 'a(z) ' + tableau.step + '. módosítás után, ') +
               tableau.rows + ' × ' + tableau.columns, ...lines.slice(-1)];
    }
    if (lines.length === 0) return;
    const paragraph = document.createElement('p');
    paragraph.textContent = lines.slice(-kSpokenLines).join('\n');
    spokenElement.appendChild(paragraph);
    while (spokenElement.childElementCount > kSpokenKept) spokenElement.firstElementChild.remove();
  }

  // The study tools, made after the view they mark.
  let study = null;
  const view = tableauView({
    zeroTolerance: kvadrix5Constants.zeroTolerance,
    stepList: document.getElementById('step-list'),
    title: document.getElementById('tableau-title'),
    table: document.getElementById('tableau'),
    note: document.getElementById('tables-note'),
    announce: document.getElementById('tables-announce'),
    cellTexts,
    onChoose: (row, column) => choosePivot(row, column),
    // A tableau before the newest may be gone back to; the help follows
    // the tableau shown.
    onShown: (step, newest, changed) => {
      backHereButton.disabled = step < 0 || step >= newest;
      if (changed) study?.refreshHints();
    },
  });
  companions.then((loaded) => {
    calls = loaded;
    view.redraw();
  });

  // Printing prints the tables, every tableau of the run, not the terminal.
  const printed = document.getElementById('print-tables');
  window.addEventListener('beforeprint', () => view.printTables(printed));
  window.addEventListener('afterprint', () => printed.replaceChildren());

  // The texts of a tableau's cells, by the exporters' rounding, kept for
  // the decimals last asked for: a decimal run's from its doubles, a
  // rational run's from the record's own text, whose integers may be too
  // long for a double.
  function cellTexts(tableau, decimals) {
    if (calls === null) return null;
    if (tableau.texts === undefined || tableau.texts.decimals !== decimals) {
      const rows = tableau.arithmetic === 'decimal' ? calls.decimalValues(tableau.cells, decimals)
          : calls.values(tableau.arithmetic, tableau.cellsText, decimals);
      tableau.texts = {decimals, rows};
    }
    return tableau.texts.rows;
  }

  study = studyTools({
    companions,
    view,
    maxDecimals: kvadrix5Constants.maxDecimals,
    extensions: kvadrix5Constants.exportExtensions,
    recordText: () => (run === null ? '' : run.recordText),
    download,
  });

  const folder = workingFolder({
    codec,
    folder: kFolder,
    list: document.getElementById('file-list'),
    hint: document.getElementById('folder-hint'),
    onDownload: (name, blob, partial) => {
      download(name, blob);
      terminal.focus();  // the dialog goes on where it was
      if (partial) {
        statusElement.textContent = name + ': részleges, a futás még írja; ' +
                                    'a teljes fájl a futás vége után tölthető le.';
      }
    },
  });

  // --- One run ---------------------------------------------------------------

  let run = null;  // the current run; a new run replaces it once it has ended

  function newRunState() {
    return {
      module: null,
      queue: [],         // completed input not yet read: Uint8Arrays
      line: [],          // bytes of the line being typed
      inputEnded: false,
      interruption: 0,   // the signal number of an interruption, once noted
      pendingRead: null, // {size, resolve} while the program waits
      finished: null,    // a promise settled when the run has ended
      unspoken: '',      // output since the last wait, for the live region
      recordedSinceWait: false, // whether a tableau was recorded since the last wait
      asked: null,       // the question the program asks, as it tells the page ('pivot-row', ...)
      ready: null,       // a promise settled at the first wait or at the end
      isReady: null,     // settles it
      answers: [],       // every line given to the program: {bytes, ended, overwrite}
      record: [],        // the record's lines as objects, step 0 first
      recordText: '',    // the record as the program wrote it
      recordKept: [],    // the record in Blobs, one for each keeping that found new lines
      recordKeptLength: 0,   // the length of recordText those Blobs hold
      script: null,      // {lines, until, done, replay}: answers the page types, one a wait
      notice: null,      // what the status says at the next wait, once a script is done
    };
  }

  function takeInput(current, size) {
    const parts = [];
    let taken = 0;
    while (current.queue.length > 0 && taken < size) {
      const head = current.queue[0];
      const count = Math.min(head.length, size - taken);
      parts.push(head.subarray(0, count));
      taken += count;
      if (count === head.length) current.queue.shift();
      else current.queue[0] = head.subarray(count);
    }
    const bytes = new Uint8Array(taken);
    let offset = 0;
    for (const part of parts) {
      bytes.set(part, offset);
      offset += part.length;
    }
    return bytes;
  }

  function hasInput(current) {
    return current.interruption !== 0 || current.queue.length > 0 || current.inputEnded;
  }

  function deliverInput(current) {
    if (current.pendingRead === null || !hasInput(current)) return;
    const {size, resolve, waited = false} = current.pendingRead;
    current.pendingRead = null;
    if (waited) lastYield = performance.now();  // the page ran its events while the program waited
    view.setChoosing(false);
    setState('answer', 'Fut…');
    resolve(current.interruption !== 0 ? current.interruption : takeInput(current, size));
  }

  function interrupt(current, signal) {
    if (current.interruption !== 0) return;
    current.interruption = signal;
    deliverInput(current);
  }

  // --- The answers the page types ------------------------------------------

  // Types the script's next line, when the program waits with nothing to
  // read; once the script ends, its notice is the status of that wait.
  function typeScripted(current) {
    const script = current.script;
    if (script === null || hasInput(current) || current.line.length > 0) return;
    const next = nextScripted(script, {asked: current.asked, steps: current.record.length});
    if ('done' in next) {
      current.script = null;
      current.notice = next.done;
    } else {
      typeInto(current, next.overwrite ? 'i\r' : retyped(next.type, codec));
    }
  }

  function runScript(current, script) {
    current.script = script;
    typeScripted(current);
  }

  // A cell chosen in the newest table while the program asks for a pivot.
  function choosePivot(row, column) {
    const current = run;
    if (current === null || pageState.state !== 'waiting' || current.script !== null ||
        current.line.length > 0) {
      return;
    }
    const lines = pivotLines(current.asked, row, column);
    if (lines === null) return;
    runScript(current, typedScript(lines.map((text) => ({bytes: codec.encode(text), ended: false}))));
    // Typing goes on at the terminal: an Enter after the choice answers
    // the program's next question, it does not choose the cell again.
    terminal.focus();
  }

  // A line of the record; a rational run's cells as written (cellsText)
  // go to the companions, which read every number exactly.
  function showRecordLine(current, line, text) {
    if (current !== run) return;
    current.record.push(line);
    current.recordText += text + '\n';
    current.recordedSinceWait = true;
    pageState.tableaux = current.record.length;
    view.add(line);
    stepBackButton.disabled = current.record.length < 2;
  }

  // --- One run ---------------------------------------------------------------

  // Settles once the events already waiting have run: a message is a task
  // of its own, queued behind them, and unlike a timer it is not held back
  // for a run that pauses again and again.
  const pauseChannel = new MessageChannel();
  const pausesWaiting = [];
  pauseChannel.port1.onmessage = () => pausesWaiting.shift()();
  function afterWaitingEvents() {
    return new Promise((resolve) => {
      pausesWaiting.push(resolve);
      pauseChannel.port2.postMessage(null);
    });
  }

  // A run that works on answers already given lets the page run everything
  // that waits (the terminal's text, the tables, what the browser draws) at
  // most once in kYieldInterval, counted from its last wait for an answer:
  // a batch that ends sooner gives the page its work once, at its end.
  // Its pauses between only let the keyboard in (scheduler.yield gives way
  // to input, not to the page's timers), so that Ctrl-C is taken as soon.
  // A browser without scheduler.yield runs everything at every pause.
  const kYieldInterval = 100;
  let lastYield = -Infinity;  // when the page last ran what waits
  function pauseForPage() {
    if (performance.now() - lastYield < kYieldInterval && globalThis.scheduler?.yield) {
      return globalThis.scheduler.yield();
    }
    return afterWaitingEvents().then(() => { lastYield = performance.now(); });
  }

  function consoleFor(current) {
    return {
      read(size) {
        current.isReady();
        pageState.reads += 1;
        return new Promise((resolve) => {
          current.pendingRead = {size, resolve};
          typeScripted(current);
          deliverInput(current);
          if (current.pendingRead === null) return;  // answered at once
          // The program waits for the user.
          current.pendingRead.waited = true;
          if (pageState.firstPromptMs === null) {
            pageState.firstPromptMs = performance.now();
            startCompanions();
          }
          folder.take(current.module, true);
          speak(current.unspoken, current.recordedSinceWait ? current.record[current.record.length - 1] : null);
          current.unspoken = '';
          current.recordedSinceWait = false;
          view.settle();
          view.setChoosing(mayChoose(current.asked));
          study.refreshHints();
          setState('wait', current.notice ?? 'Válaszra vár');
          if (current.script === null) keepSoon();
          current.notice = null;
        });
      },
      // Between two pivot steps (after 50 ms of work at most) the program
      // lets the page take a typed Ctrl-C (pauseForPage), then learns of
      // an interruption.
      pause() {
        pageState.pauses += 1;
        return pauseForPage().then(() => current.interruption);
      },
      write(handle, bytes) {
        pageState.outputBytes += bytes.length;
        const text = codec.decode(bytes);
        terminal.write(text);
        current.unspoken += text;
        return 0;
      },
      // What the program asks next ("asks pivot-row"), and the display it
      // was told ("display pattern").
      event(text) {
        const told = programEvent(text);
        if (told === null) return;
        if ('asks' in told) current.asked = pageState.asked = told.asks;
        else view.setPattern(told.pattern);
      },
      isTerminal: () => true,
    };
  }

  // A run; a script of answers, when given, is typed from its first wait on.
  function startRun(script = null) {
    const current = newRunState();
    current.script = script;
    run = current;
    pageState.runs += 1;
    pageState.liveRuns += 1;
    pageState.exitStatus = null;
    pageState.outputBytes = 0;
    pageState.reads = 0;
    pageState.pauses = 0;
    pageState.tableaux = 0;
    pageState.asked = null;
    setState('starting', 'Indul…');
    current.ready = new Promise((resolve) => { current.isReady = resolve; });
    // Through the terminal's queue, behind what the last run wrote.
    terminal.write('\x1bc');
    terminal.focus();
    view.reset();
    stepBackButton.disabled = true;
    const ended = () => {
      current.isReady();
      pageState.liveRuns -= 1;
      if (current.module !== null) folder.take(current.module, false);
      speak(current.unspoken);
      if (current === run) {
        view.settle();
        keepSoon();
      }
    };
    current.finished = runProgram(current).then((status) => {
      ended();
      pageState.exitStatus = status;
      pageState.endedMs = performance.now();
      setState('ended', 'A futás véget ért (kilépési állapot: ' + status + ').');
    }, (error) => {
      ended();
      setState('ended', 'A program hibával leállt: ' + error);
    });
  }

  // The program's exit status (runMain, web/arguments.js).
  async function runProgram(current) {
    const module = await createKvadrix5({
      wasmBinary: await wasmBinary,
      kvadrix5Console: consoleFor(current),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      quit: (status, reason) => { throw reason; },
    });
    current.module = module;
    folder.give(module);
    if (withRecord) recordDevice(module, kRecordDevice, recordReader((line, text) => showRecordLine(current, line, text), kvadrix5Constants.record, (error) => {
      statusElement.textContent = 'A futás adatai nem olvashatók: ' + error;
    }));
    setState('running', 'Fut…');
    const record = withRecord ? ['--record', kRecordDevice] : [];
    return runMain(module, ['kvadrix5', '--interactive', ...record]);
  }

  // A new run in place of one that has not ended: that one is interrupted
  // first and its files are kept as it leaves them. Asked again before the
  // new run first waits for an answer (a double click), it starts no
  // further run.
  let replacing = null;
  function replaceRun(script = null) {
    if (replacing !== null) return replacing;
    replacing = (async () => {
      const old = run;
      if (old !== null && pageState.state !== 'ended') {
        interrupt(old, kHangup);
        await old.finished;
      }
      startRun(script === null ? null : script(old));
      await run.ready;
    })().finally(() => { replacing = null; });
    return replacing;
  }

  // A new run that gives the run's own answers until, with `steps` tableaux
  // recorded, it asks for a pivot: the status then says `reached`.
  function replayTo(steps, name, reached) {
    return replaceRun((old) => replayScript(old.answers, steps, {
      reached: name + ': ' + reached,
      short: name + ': a válaszok ismétlése itt véget ért.',
    }));
  }

  // Back to where the run asked for the pivot of its last step.
  function stepBack() {
    const steps = run.record.length - 1;
    return replayTo(steps, 'Visszalépés', 'a(z) ' + steps + '. lépés föelemét kéri a program.');
  }

  // Back to a tableau of the step list: the run again up to where that
  // tableau was the newest and the program asked for the next pivot.
  function backTo(step) {
    return replayTo(step + 1, 'Vissza ide', 'a(z) ' + step + '. lépés utáni tábla; a(z) ' + (step + 1) +
                    '. lépés föelemét kéri a program.');
  }

  // --- The keyboard ----------------------------------------------------------

  // Text at the terminal: typed, pasted, or the page's own answers. An
  // answer remembers whether it answered an overwrite question, which a
  // replay may not meet.
  function typeInto(current, text) {
    if (current.inputEnded || current.interruption !== 0 || pageState.state === 'ended') return;
    const {echo, lines, interrupted} = editLine(current.line, text, codec);
    if (echo !== '') terminal.write(echo);
    for (const {bytes, ended} of lines) {
      if (bytes.length > 0) current.queue.push(bytes);
      current.answers.push({bytes, ended, overwrite: !ended && current.asked === 'overwrite'});
      if (ended) current.inputEnded = true;
    }
    if (interrupted) interrupt(current, kInterrupt);
    deliverInput(current);
  }

  // The keyboard waits while the page types; Ctrl-C still interrupts.
  terminal.onData((text) => {
    const current = run;
    if (current === null || (current.script !== null && !text.includes('\x03'))) return;
    typeInto(current, current.script !== null ? '\x03' : text);
  });

  // --- The working folder ----------------------------------------------------

  function download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // A dropped folder, or a file the browser cannot read, is left out; so is
  // a file whose name the program could not open, having a letter that
  // code page 852 lacks (typed, it would reach the program as "?").
  async function addFiles(files) {
    for (const file of files) {
      const lacking = codec.lacking(file.name);
      if (lacking.length > 0) {
        statusElement.textContent = 'Nem adható hozzá: ' + file.name + ' – ' +
            lacking.map((letter) => '„' + letter + '”').join(', ') +
            (lacking.length === 1 ? ' nincs' : ' nincsenek') +
            ' a 852-es kódlapban, így a program nem nyithatja meg. Nevezze át a fájlt, és adja hozzá újra.';
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        statusElement.textContent = 'Nem olvasható: ' + file.name;
        continue;
      }
      const module = run !== null && pageState.state !== 'ended' ? run.module : null;
      folder.add(file.name, bytes, module);
    }
    keepWork();
    terminal.focus();
  }

  // The focus goes back to the terminal while the chooser is open, so that
  // the dialog goes on however the chooser is closed.
  const fileInput = document.getElementById('file-input');
  document.getElementById('add-file').addEventListener('click', () => {
    fileInput.click();
    terminal.focus();
  });
  fileInput.addEventListener('change', () => {
    addFiles([...fileInput.files]);
    fileInput.value = '';
  });
  fileInput.addEventListener('cancel', () => terminal.focus());

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer && event.dataTransfer.files.length > 0) {
      addFiles([...event.dataTransfer.files]);
    }
  });

  // The keyboard goes to the new run, after the last of the clicks.
  document.getElementById('new-run').addEventListener('click', () => replaceRun().then(() => terminal.focus()));
  stepBackButton.addEventListener('click', () => stepBack().then(() => terminal.focus()));
  backHereButton.addEventListener('click', () => backTo(view.shownStep()).then(() => terminal.focus()));

  // Closing or reloading the page loses its files where they are not kept.
  window.addEventListener('beforeunload', (event) => {
    if (keeper !== null || !folder.holdsWrittenFiles()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // --- The tableau entered in a grid ------------------------------------------

  // The grid's tableau as a data file of the working folder (the first
  // tabla-N.txt not there yet), and a new run whose questions up to the
  // display are answered as the student would type them: the run, its
  // transcript and its record are those of the typed answers.
  const grid = gridEntry({
    dialog: document.getElementById('grid-dialog'),
    onStart: ({cells, arithmetic, transcript, comment}) => {
      let number = 1;
      while (folder.has('tabla-' + number + '.txt')) number += 1;
      const name = 'tabla-' + number + '.txt';
      folder.add(name, codec.encode(dataFileText(cells)), null);
      const line = (text) => ({bytes: Uint8Array.from([...codec.encode(text), 0x0a]), ended: false});
      const answers = {
        'printer': line('n'),
        'transcript': line(transcript === '' ? 'n' : 'i'),
        'data-from-file': line('i'),
        'data-file-name': line(name),
        'arithmetic': line(arithmetic === 'rational' ? 'r' : 't'),
      };
      if (transcript !== '') {
        answers['transcript-name'] = line(transcript);
        answers['overwrite'] = line('i');
        answers['comment'] = line(comment);
      }
      replaceRun(() => answeringScript(answers, 'display', {
        reached: 'Táblázat: a(z) ' + name + ' beolvasva; a program a kijelzést kérdezi.',
        short: 'Táblázat: a válaszok itt megálltak; folytassa a párbeszédben.',
      })).then(() => terminal.focus());
    },
  });
  document.getElementById('grid-button').addEventListener('click', () => grid.open());

  // --- The work kept in the browser -------------------------------------------

  let keeper = null;   // this tab's keeper (keeping.js), while the browser keeps the work
  let offered = null;  // kept work offered after a reload, until it is taken or dropped
  let saving = false;
  let saveAgain = false;
  const keepingNote = document.getElementById('keeping-note');
  const offer = document.getElementById('resume');

  function refuseKeeping(error) {
    keeper = null;
    pageState.keeping = 'refused';
    keepingNote.hidden = false;
    keepingNote.textContent = 'A munka nem marad meg: a böngésző nem engedi tárolni (' +
        (error && error.name ? error.name : String(error)) + '). Újratöltéskor vagy bezáráskor a mappa és a ' +
        'futás elvész; töltse le, amit megtartana. A lap ettől még működik.';
  }

  // Keeps the run's answers, its tableaux and the folder, one keeping at a
  // time, the last state winning; not while kept work is still offered.
  function keepWork() {
    if (keeper === null || offered !== null || run === null || replacing !== null) return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    // The record as a Blob: the browser stores it without copying it
    // through the keeping's clone. Each keeping makes a Blob of the lines
    // that are new since the last alone, and the record one Blob of them
    // all, so that the waits of a long run do not encode its record again
    // and again.
    if (run.recordKeptLength < run.recordText.length) {
      run.recordKept.push(new Blob([run.recordText.slice(run.recordKeptLength)]));
      run.recordKeptLength = run.recordText.length;
    }
    const work = {answers: run.answers.slice(), ...folder.snapshot(), record: new Blob(run.recordKept),
                  tableaux: run.record.length};
    keeper.save(work).then(() => {
      pageState.keptAnswers = work.answers.length;
      pageState.keptMs = performance.now();
    }, refuseKeeping).finally(() => {
      saving = false;
      if (saveAgain) {
        saveAgain = false;
        keepWork();
      }
    });
  }

  // Keeps the work in a task of its own: what the run has shown (its wait,
  // its end) is drawn first.
  let keepTimer = null;
  function keepSoon() {
    if (keepTimer !== null) return;
    keepTimer = setTimeout(() => {
      keepTimer = null;
      keepWork();
    }, 0);
  }

  function offerKept(kept) {
    offered = kept;
    pageState.offered = {answers: kept.answers.length, tableaux: kept.tableaux, files: kept.files.length};
    document.getElementById('resume-text').textContent = 'Az előző munka megmaradt: ' + kept.answers.length +
        ' válasz, ' + Math.max(0, kept.tableaux - 1) + ' lépés, ' + kept.files.length + ' fájl a mappában.';
    offer.hidden = false;
  }

  function closeOffer() {
    offered = null;
    pageState.offered = null;
    offer.hidden = true;
  }

  // Go on: the kept files back in the folder, and a run that gives the kept
  // answers again, as Visszalépés does.
  document.getElementById('resume-go').addEventListener('click', () => {
    if (offered === null) return;
    const kept = offered;
    closeOffer();
    folder.restore(kept);
    replaceRun(() => replayScript(kept.answers, null, {
      reached: 'Folytatás: a megtartott válaszok ismétlése véget ért, innen folytathatja.',
      short: 'Folytatás: a megtartott válaszok ismétlése véget ért, innen folytathatja.',
    })).then(() => terminal.focus());
  });
  document.getElementById('resume-clean').addEventListener('click', () => {
    if (offered === null) return;
    closeOffer();
    keepWork();
    terminal.focus();
  });

  openKeeping().then((opened) => {
    keeper = opened;
    pageState.keeping = 'on';
    // An entry of another shape (a later page's) is not offered.
    const kept = opened.kept;
    const whole = kept !== null && [kept.answers, kept.files, kept.added].every(Array.isArray);
    if (whole && (kept.answers.length > 0 || kept.files.length > 0)) offerKept(kept);
    else keepWork();
  }, refuseKeeping);

  startRun();
}
