// A second launch hands over to the running window and exits; it saves nothing, so its
// start-time copy of the cookie file never overwrites the running host's.
//
// It runs with the files that start stand-ins on the test configuration's fixed ports
// (127.0.0.1:18433 named here puts it in their group), so no stand-in answers while it runs:
// the first host's own read of LeetCode's plans, answered, would save the jar itself.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { HostSession, hostBinary } from './lib/webdriver.mjs';

const cache = mkdtempSync(join(tmpdir(), 'mirevo-second-launch-'));
process.env.XDG_CACHE_HOME = cache;
const cookieFile = join(cache, 'app.mirevo.tracker', '.cookies');
let host;
after(async () => {
  await host?.close();
  rmSync(cache, { recursive: true, force: true });
});

test('a launch that hands over saves nothing and exits 0', async () => {
  mkdirSync(join(cache, 'app.mirevo.tracker'), { recursive: true });
  // Any save rewrites this as "[]": the extra lines show whether one happened.
  writeFileSync(cookieFile, '[]\n\n\n');
  host = await HostSession.start();
  await host.waitFor(() => host.execute('return document.readyState === "complete";'), 'the page');

  const second = spawn(hostBinary, [], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  second.stderr.on('data', (d) => (stderr += d));
  const status = await new Promise((resolve) => second.on('exit', (code) => resolve(code)));
  assert.equal(status, 0, stderr);
  assert.equal(readFileSync(cookieFile, 'utf8'), '[]\n\n\n', 'the handing-over launch wrote the cookie file');
  assert.equal(await host.execute('return document.readyState;'), 'complete', 'the first window still answers');
});
