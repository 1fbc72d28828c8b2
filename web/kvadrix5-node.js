#!/usr/bin/env node
// Runs the WebAssembly build of kvadrix5 under node the way the native
// program runs: on this process's standard input, output and error, on the
// files of its working directory, ending with the program's exit status.
// Arguments are passed on to the program.
//
//   node --no-experimental-fetch kvadrix5-node.js [--interactive] < answers.txt
//
// The host's file system is mounted at /host and the program starts in the
// host's working directory there, so relative names reach real files. A
// signal ends node as it would end the native program, but the transcript's
// last bytes still held in the program are lost with it.
'use strict';

const fs = require('fs');
const path = require('path');
const tty = require('tty');
const createKvadrix5 = require('./kvadrix5.js');
const {runMain} = require('./arguments.js');

const kWaitWhenEmpty = new Int32Array(new SharedArrayBuffer(4));

// Up to buffer.length bytes of standard input; 0 at its end.
function readStandardInput(buffer) {
  for (;;) {
    try {
      return fs.readSync(0, buffer, 0, buffer.length, null);
    } catch (error) {
      if (error.code === 'EOF') return 0;
      if (error.code !== 'EAGAIN') throw error;
      Atomics.wait(kWaitWhenEmpty, 0, 0, 10);  // a non-blocking descriptor
    }
  }
}

// Node reports a failed call with the negated error number.
function writeAll(handle, bytes) {
  let done = 0;
  try {
    while (done < bytes.length) done += fs.writeSync(handle, bytes, done);
  } catch (error) {
    return typeof error.errno === 'number' ? Math.abs(error.errno) : 5;  // EIO
  }
  return 0;
}

function mountWorkingDirectory(module) {
  module.FS.mkdir('/host');
  module.FS.mount(module.FS.filesystems.NODEFS, {root: '/'}, '/host');
  module.FS.chdir(path.posix.join('/host', process.cwd()));
}


async function main() {
  const module = await createKvadrix5({
    wasmBinary: fs.readFileSync(path.join(__dirname, 'kvadrix5.wasm')),
    kvadrix5Console: {
      read: async (size) => {
        const buffer = Buffer.alloc(size);
        const got = readStandardInput(buffer);
        return new Uint8Array(buffer.buffer, buffer.byteOffset, got);
      },
      write: (handle, bytes) => writeAll(handle, bytes),
      isTerminal: (handle) => tty.isatty(handle),
    },
    quit: (status, reason) => { throw reason; },
  });
  mountWorkingDirectory(module);
  process.exitCode = await runMain(module, ['kvadrix5', ...process.argv.slice(2)]);
}

main().catch((error) => {
  process.stderr.write(`kvadrix5-node: ${error && error.stack ? error.stack : error}\n`);
  process.exitCode = 70;
});
