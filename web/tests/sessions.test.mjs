// The end-to-end sessions of tests/sessions/, run by the WebAssembly build
// under node (kvadrix5-node.js) with the session's arguments: standard
// output, standard error, exit status and the files left behind must be the
// expected bytes, as for the native program. The expected texts are UTF-8
// with LF line ends; the program writes code page 852 with CR LF.
//
//   KVADRIX5_WEB_BUILD=build-web node --test web/tests/
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import {programText, readIfPresent, repository, shown, webBuild} from './support.mjs';

const sessions = path.join(repository, 'tests', 'sessions');
const runner = path.join(webBuild, 'kvadrix5-node.js');

// Each session, and a session typed at a keyboard (with --interactive)
// that holds as_answer_file/ also without its arguments, as an answer file,
// against the expectations of that folder.
function runs(name) {
  const session = path.join(sessions, name);
  const asAnswerFile = path.join(session, 'as_answer_file');
  const args = readIfPresent(path.join(session, 'args')).split('\n').filter((line) => line !== '');
  const all = [{title: name, args, expected: session}];
  if (fs.existsSync(asAnswerFile)) all.push({title: `${name} as an answer file`, args: [], expected: asAnswerFile});
  return all;
}

for (const name of fs.readdirSync(sessions).sort()) {
  const session = path.join(sessions, name);
  if (!fs.statSync(session).isDirectory()) continue;
  for (const {title, args, expected: folder} of runs(name)) {
    test(`session ${title}`, () => {
      const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kvadrix5-web-'));
      try {
        if (fs.existsSync(path.join(session, 'files'))) {
          fs.cpSync(path.join(session, 'files'), scratch, {recursive: true});
        }
        const run = spawnSync(process.execPath, ['--no-experimental-fetch', runner, ...args], {
          cwd: scratch,
          input: fs.readFileSync(path.join(session, 'input')),
          timeout: 60000,
        });
        assert.equal(run.error, undefined);
        const expected = (file) => shown(programText(readIfPresent(path.join(folder, file))));
        assert.equal(shown(run.stdout), expected('expected_stdout'));
        assert.equal(shown(run.stderr), expected('expected_stderr'));
        assert.equal(run.status, Number(fs.readFileSync(path.join(folder, 'expected_status'), 'utf8')));
        const expectedFiles = path.join(folder, 'expected_files');
        if (fs.existsSync(expectedFiles)) {
          for (const file of fs.readdirSync(expectedFiles)) {
            const written = path.join(scratch, file);
            assert.ok(fs.existsSync(written), `${file} was not written`);
            assert.equal(shown(fs.readFileSync(written)),
                         shown(programText(fs.readFileSync(path.join(expectedFiles, file), 'utf8'))),
                         `file ${file}`);
          }
        }
      } finally {
        fs.rmSync(scratch, {recursive: true, force: true});
      }
    });
  }
}
