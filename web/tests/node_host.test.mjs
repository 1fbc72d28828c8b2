// The node host (kvadrix5-node.js) against the native program on names that
// the end-to-end sessions do not type: absolute names, which must reach the
// host's disk, a name that leaves the working directory, a folder named by
// its absolute path, a missing folder, and a writable file of another owner
// (run as nobody). Each case runs both programs in turn in
// the same scratch directory, set up afresh, and compares what they print,
// their statuses and the files they leave.
//
//   KVADRIX5_WEB_BUILD=build-web KVADRIX5_NATIVE=build-release/kvadrix5 node --test web/tests/
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import {repository, shown, webBuild} from './support.mjs';

const host = path.join(webBuild, 'kvadrix5-node.js');
const nativeProgram = path.resolve(process.env.KVADRIX5_NATIVE ?? path.join(repository, 'build', 'kvadrix5'));
const kNobody = 65534;

// A one-cell Decimal run whose transcript goes to the named file.
function answersNaming(file) {
  return Buffer.from(`n\ni\n${file}\nmegjegyzés\nn\n1\n1\nt\n5\ne\n1\n1\nn\n`, 'latin1');
}

// Every file below the directory, by its relative name, with its bytes.
function filesBelow(directory) {
  const files = {};
  for (const entry of fs.readdirSync(directory, {recursive: true, withFileTypes: true})) {
    if (!entry.isFile()) continue;
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    files[path.relative(directory, file)] = shown(fs.readFileSync(file));
  }
  return files;
}

function run(command, args, directory, scratch, input, asUser) {
  const result = spawnSync(command, args, {cwd: directory, input, timeout: 60000,
                                           ...(asUser === undefined ? {} : {uid: asUser, gid: asUser})});
  assert.equal(result.error, undefined, `${command} runs`);
  return {stdout: shown(result.stdout), stderr: shown(result.stderr), status: result.status,
          files: filesBelow(scratch)};
}

const asRoot = process.getuid && process.getuid() === 0;

// The programs as another user can start them: the build may stand in a
// folder only its owner can enter (a clone in a private temporary folder),
// so they are copied into a folder anyone may read.
function programsFor(asUser, scratch) {
  if (asUser === undefined) return {native: nativeProgram, host};
  const folder = path.join(scratch, '..', `${path.basename(scratch)}-programs`);
  fs.mkdirSync(folder, {mode: 0o755});
  const native = path.join(folder, 'kvadrix5');
  fs.copyFileSync(nativeProgram, native);
  fs.chmodSync(native, 0o755);
  for (const file of ['kvadrix5-node.js', 'kvadrix5.js', 'kvadrix5.wasm', 'arguments.js']) {
    fs.copyFileSync(path.join(webBuild, file), path.join(folder, file));
    fs.chmodSync(path.join(folder, file), 0o644);
  }
  return {native, host: path.join(folder, 'kvadrix5-node.js'), folder};
}

const cases = [
  {what: 'a new file by its absolute name', name: (d) => path.join(d, 'abs.txt'), written: 'abs.txt'},
  {what: 'a file by a name that leaves the folder', name: () => '../up.txt', inner: 'work',
   written: 'up.txt'},
  {what: 'an existing folder by its absolute name', name: (d) => path.join(d, 'sub'),
   refused: 'File access denied.', setUp: (d) => fs.mkdirSync(path.join(d, 'sub'))},
  {what: 'a missing folder by its absolute name', name: (d) => path.join(d, 'missing', 'x.txt'),
   refused: 'Invalid filename.'},
  {what: 'a writable file of another owner', name: (d) => path.join(d, 'other.txt'), asUser: kNobody,
   written: 'other.txt',
   setUp: (d) => {
     fs.writeFileSync(path.join(d, 'other.txt'), 'old');
     fs.chmodSync(path.join(d, 'other.txt'), 0o666);
   }},
];

for (const {what, name, inner, setUp, asUser, written, refused} of cases) {
  test(`the node host meets ${what} as the native program does`, {
    skip: asUser !== undefined && !asRoot ? 'needs root to run as another user' : false,
  }, () => {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kvadrix5-host-'));
    const programs = programsFor(asUser, scratch);
    try {
      fs.chmodSync(scratch, 0o777);
      const results = [];
      for (const [command, args] of [[programs.native, []],
                                     [process.execPath, ['--no-experimental-fetch', programs.host]]]) {
        for (const entry of fs.readdirSync(scratch)) fs.rmSync(path.join(scratch, entry), {recursive: true});
        const directory = inner === undefined ? scratch : path.join(scratch, inner);
        fs.mkdirSync(directory, {recursive: true});
        if (setUp) setUp(scratch);
        results.push(run(command, args, directory, scratch, answersNaming(name(scratch)), asUser));
      }
      const [native, node] = results;
      // What the native program does, as documented: a transcript written
      // where the name says, or the failure ending with its message.
      if (written !== undefined) {
        assert.equal(native.status, 0);
        assert.match(native.files[written], /^ filename: /);
      } else {
        assert.equal(native.status, 1);
        assert.equal(native.stderr.split('\r\n')[1], refused);
      }
      assert.deepEqual(node, native);
    } finally {
      fs.rmSync(scratch, {recursive: true, force: true});
      if (programs.folder) fs.rmSync(programs.folder, {recursive: true, force: true});
    }
  });
}
