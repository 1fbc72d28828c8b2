#!/usr/bin/env node
// Runs the WebAssembly build of kvadrix5 under node the way the native
// program runs: on this process's standard input, output and error, on the
// files of its working directory, ending with the program's exit status.
// Arguments are passed on to the program.
//
//   node --no-experimental-fetch kvadrix5-node.js [--interactive] < answers.txt
//
// The program sees the host's files as the native program does (below):
// relative and absolute names, symbolic links and permissions mean what
// they mean to it. A signal ends node as it would end the native program,
// but the transcript's last bytes still held in the program are lost with it.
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

// Emscripten's file system keeps its own root folder in memory, and a
// folder of the host mounted into it would be reached only under its mount
// point. Here the root folder itself reaches the host's: every name not
// kept in memory there (emscripten's /dev and /proc, whose /dev/null is
// the host's in effect) is looked up and created on the host's disk, so
// absolute names mean what they mean to the host. The host's kernel alone
// decides what may be opened, and two of emscripten's habits that the
// native program lacks are undone: an absolute symbolic link stays
// absolute, and emptying a file on opening it does not set its times,
// which only the owner may do (a writable file of another owner is
// written).
function reachHostFiles(module) {
  const FS = module.FS;
  const NODEFS = FS.filesystems.NODEFS;
  for (const folder of ['/tmp', '/home/web_user', '/home']) FS.rmdir(folder);
  FS.root.mount.opts.root = '/';
  FS.root.node_ops = {...FS.root.node_ops,
                      lookup: NODEFS.node_ops.lookup, mknod: NODEFS.node_ops.mknod};
  const hostCall = (call) => {
    try {
      return call();
    } catch (error) {
      if (!error.code) throw error;
      throw new FS.ErrnoError(NODEFS.convertNodeCode(error));
    }
  };
  NODEFS.node_ops.readlink = (node) => hostCall(() => fs.readlinkSync(NODEFS.realPath(node)));
  const setattr = NODEFS.node_ops.setattr;
  NODEFS.node_ops.setattr = (node, attributes) => {
    if (attributes.size === undefined) return setattr(node, attributes);
    hostCall(() => fs.truncateSync(NODEFS.realPath(node), attributes.size));
  };
  FS.ignorePermissions = true;
  FS.chdir(process.cwd());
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
      // A signal ends node itself: there is no interruption to report.
      pause: () => 0,
      write: (handle, bytes) => writeAll(handle, bytes),
      isTerminal: (handle) => tty.isatty(handle),
    },
    quit: (status, reason) => { throw reason; },
  });
  reachHostFiles(module);
  process.exitCode = await runMain(module, ['kvadrix5', ...process.argv.slice(2)]);
}

main().catch((error) => {
  process.stderr.write(`kvadrix5-node: ${error && error.stack ? error.stack : error}\n`);
  process.exitCode = 70;
});
