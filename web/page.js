// The page around the program: a terminal for its dialog, a working folder
// in memory for its files, and runs one after another.
//
// The terminal behaves as a console in line mode: typed characters are
// echoed and collected, Backspace takes the last one back, Enter hands the
// line to the program (as code page 852 bytes and a line feed), and Ctrl-D
// ends the input (what is typed of the line goes first). Ctrl-C interrupts
// the run, as SIGINT would (with text selected it copies the text instead),
// and a new run started while one waits interrupts that one first, as a
// closed terminal would (SIGHUP): either way the program passes on what its
// transcript holds before it ends. The keys of arrows and other special keys
// are not taken into the line. The program's output, code page 852 bytes,
// is shown as Unicode. The program runs as a person at a keyboard
// (--interactive).
//
// For tests the page exposes the terminal as window.terminal and its state
// as window.kvadrix5Page.
'use strict';

(function () {
  const codec = cp852Codec(kCp852Upper);
  const kFolder = '/munka';  // the run's working folder in the program's file system
  const kLineFeed = 0x0a;
  // The interruptions, by the numbers of the signals they stand for: the
  // program ends as those signals would end it (status 128 + n).
  const kHangup = 1;
  const kInterrupt = 2;

  const terminal = new Terminal({
    convertEol: false,  // the program writes CR LF itself
    scrollback: 20000,
    cursorBlink: true,
    fontFamily: 'DejaVu Sans Mono, Menlo, Consolas, monospace',
  });
  const fitAddon = new FitAddon.FitAddon();
  terminal.loadAddon(fitAddon);
  terminal.open(document.getElementById('terminal'));
  fitAddon.fit();
  window.addEventListener('resize', () => fitAddon.fit());
  window.terminal = terminal;

  const wasmBinary = Uint8Array.from(atob(document.getElementById('kvadrix5-wasm').textContent),
                                     (c) => c.charCodeAt(0));

  // The working folder outlives the runs: name -> bytes, as the last run
  // left it. addedFiles holds what the user added, to tell those files from
  // the ones a run wrote.
  const folder = new Map();
  const addedFiles = new Map();

  const pageState = {
    runs: 0,             // runs started
    state: 'starting',   // 'starting', 'running', 'waiting' (for input) or 'ended'
    exitStatus: null,    // of the last run that ended; null while running or after a crash
    outputBytes: 0,      // bytes the current run has written to the console
    reads: 0,            // console reads the current run has made
  };
  window.kvadrix5Page = pageState;

  const statusElement = document.getElementById('status');
  function setState(state, text) {
    pageState.state = state;
    statusElement.textContent = text;
  }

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

  function deliverInput(current) {
    if (current.pendingRead === null) return;
    if (current.interruption === 0 && current.queue.length === 0 && !current.inputEnded) return;
    const {size, resolve} = current.pendingRead;
    current.pendingRead = null;
    setState('running', 'Fut…');
    resolve(current.interruption !== 0 ? current.interruption : takeInput(current, size));
  }

  function interrupt(current, signal) {
    if (current.interruption !== 0) return;
    current.interruption = signal;
    deliverInput(current);
  }

  function consoleFor(current) {
    return {
      read(size) {
        return new Promise((resolve) => {
          syncFolder(current);
          pageState.reads += 1;
          current.pendingRead = {size, resolve};
          setState('waiting', 'Válaszra vár');
          deliverInput(current);
        });
      },
      write(handle, bytes) {
        pageState.outputBytes += bytes.length;
        terminal.write(codec.decode(bytes));
        return 0;
      },
      isTerminal: () => true,
    };
  }


  function startRun() {
    const current = newRunState();
    run = current;
    pageState.runs += 1;
    pageState.exitStatus = null;
    pageState.outputBytes = 0;
    pageState.reads = 0;
    setState('starting', 'Indul…');
    terminal.reset();
    terminal.focus();
    current.finished = runProgram(current).then((status) => {
      syncFolder(current);
      pageState.exitStatus = status;
      setState('ended', 'A futás véget ért (kilépési állapot: ' + status + ').');
    }, (error) => {
      syncFolder(current);
      setState('ended', 'A program hibával leállt: ' + error);
    });
  }

  // The program's exit status (runMain, web/arguments.js).
  async function runProgram(current) {
    const module = await createKvadrix5({
      wasmBinary,
      kvadrix5Console: consoleFor(current),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      quit: (status, reason) => { throw reason; },
    });
    current.module = module;
    module.FS.mkdir(kFolder);
    module.FS.chdir(kFolder);
    for (const [name, bytes] of folder) module.FS.writeFile(kFolder + '/' + name, bytes);
    setState('running', 'Fut…');
    return runMain(module, ['kvadrix5', '--interactive']);
  }

  // A new run in place of one that has not ended: that one is interrupted
  // first and its files are kept as it leaves them.
  async function replaceRun() {
    const old = run;
    if (old !== null && pageState.state !== 'ended') {
      interrupt(old, kHangup);
      await old.finished;
    }
    startRun();
  }

  // --- The keyboard ----------------------------------------------------------

  // The length of the escape sequence at text[i], the code of a key such as
  // an arrow or a function key, which the line does not take: ESC [ with
  // parameters and a final character, ESC O and one character, or ESC and
  // one character (a key with Alt).
  function escapeLength(text, i) {
    if (text[i + 1] === '[') {
      let j = i + 2;
      while (j < text.length && text.charCodeAt(j) >= 0x20 && text.charCodeAt(j) <= 0x3f) ++j;
      return j + 1 - i;
    }
    return text[i + 1] === 'O' ? 3 : 2;
  }

  function typed(text) {
    const current = run;
    if (current === null || current.inputEnded || current.interruption !== 0 ||
        pageState.state === 'ended') {
      return;
    }
    let echo = '';
    for (let i = 0; i < text.length;) {
      if (text[i] === '\x1b') {
        i += escapeLength(text, i);
        continue;
      }
      const codePoint = text.codePointAt(i);
      i += codePoint > 0xffff ? 2 : 1;
      if (codePoint === 0x0d || codePoint === 0x0a) {
        if (codePoint === 0x0d && text[i] === '\n') ++i;  // CR LF is one line end
        echo += '\r\n';
        current.queue.push(Uint8Array.from([...current.line, kLineFeed]));
        current.line = [];
      } else if (codePoint === 0x7f || codePoint === 0x08) {
        if (current.line.length > 0) {
          current.line.pop();
          echo += '\b \b';
        }
      } else if (codePoint === 0x03) {
        if (terminal.hasSelection()) {
          if (navigator.clipboard) navigator.clipboard.writeText(terminal.getSelection()).catch(() => {});
        } else {
          echo += '^C\r\n';
          interrupt(current, kInterrupt);
          break;
        }
      } else if (codePoint === 0x04) {
        if (current.line.length > 0) current.queue.push(Uint8Array.from(current.line));
        current.line = [];
        current.inputEnded = true;
        break;
      } else if (codePoint >= 0x20) {
        // The echo is what the program will read: "?" for a character that
        // code page 852 lacks.
        const byte = codec.byteOf(codePoint);
        current.line.push(byte);
        echo += codec.decode([byte]);
      }
    }
    if (echo !== '') terminal.write(echo);
    deliverInput(current);
  }

  terminal.onData(typed);

  // --- The working folder ----------------------------------------------------

  function syncFolder(current) {
    const module = current.module;
    if (module === null) return;
    for (const name of module.FS.readdir(kFolder)) {
      if (name === '.' || name === '..') continue;
      const path = kFolder + '/' + name;
      if (!module.FS.isFile(module.FS.stat(path).mode)) continue;
      folder.set(name, module.FS.readFile(path));
    }
    showFolder();
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function utf8Name(name) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) + '-utf8' + name.slice(dot) : name + '-utf8';
  }

  function download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    terminal.focus();  // the dialog goes on where it was
  }

  function downloadButton(label, title, onClick) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.title = title;
    button.addEventListener('click', onClick);
    return button;
  }

  function showFolder() {
    const list = document.getElementById('file-list');
    list.replaceChildren();
    for (const name of [...folder.keys()].sort()) {
      const bytes = folder.get(name);
      const item = document.createElement('li');
      item.dataset.name = name;
      const title = document.createElement('div');
      title.textContent = name + ' ';
      const kind = document.createElement('span');
      kind.className = 'kind';
      const added = addedFiles.has(name) && sameBytes(addedFiles.get(name), bytes);
      kind.textContent = (added ? 'hozzáadott, ' : '') + bytes.length + ' bájt';
      title.appendChild(kind);
      item.appendChild(title);
      if (!added) {
        item.appendChild(downloadButton('Letöltés', 'Ahogy a program írta: 852-es kódlap, CR LF',
            () => download(name, new Blob([bytes], {type: 'application/octet-stream'}))));
        item.appendChild(document.createTextNode(' '));
        item.appendChild(downloadButton('UTF-8', 'UTF-8 kódolással, a sorvégek változatlanok',
            () => download(utf8Name(name),
                           new Blob([codec.decode(bytes)], {type: 'text/plain;charset=utf-8'}))));
      }
      list.appendChild(item);
    }
  }

  // A dropped folder, or a file the browser cannot read, is left out.
  async function addFiles(files) {
    for (const file of files) {
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        statusElement.textContent = 'Nem olvasható: ' + file.name;
        continue;
      }
      folder.set(file.name, bytes);
      addedFiles.set(file.name, bytes);
      const module = run !== null ? run.module : null;
      if (module !== null && pageState.state !== 'ended') {
        module.FS.writeFile(kFolder + '/' + file.name, bytes);
      }
    }
    showFolder();
    terminal.focus();
  }

  const fileInput = document.getElementById('file-input');
  document.getElementById('add-file').addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    addFiles([...fileInput.files]);
    fileInput.value = '';
  });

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

  document.getElementById('new-run').addEventListener('click', () => replaceRun());

  startRun();
})();
