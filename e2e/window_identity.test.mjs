// The window's identity as the desktop sees it: its class (matched by the desktop entry's
// StartupWMClass), its icon, and the command line's --version and --help.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { hostBinary } from './lib/webdriver.mjs';
import { findWindows } from './lib/x11.mjs';

const run = promisify(execFile);
const config = JSON.parse(readFileSync(new URL('../config/app.json', import.meta.url), 'utf8'));

test('the window carries the application id as its class and the icon at 32 px and larger', async () => {
  const host = spawn(hostBinary, [], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  host.stderr.on('data', (d) => (stderr += d));
  const exited = once(host, 'exit');
  try {
    let ids = [];
    for (let i = 0; (ids = await findWindows('Mirevo')).length === 0; i++) {
      assert.ok(i < 150, `the window never appeared: ${stderr}`);
      await sleep(100);
    }
    const { stdout: wmClass } = await run('xprop', ['-id', ids[0], 'WM_CLASS']);
    assert.equal(wmClass.trim(), `WM_CLASS(STRING) = "${config.identifier}", "${config.identifier}"`);
    const desktopEntry = readFileSync(new URL(`../packaging/${config.identifier}.desktop`, import.meta.url), 'utf8');
    assert.match(desktopEntry, new RegExp(`^StartupWMClass=${config.identifier.replaceAll('.', '\\.')}$`, 'm'));

    const { stdout: icon } = await run('xprop', ['-len', '2000000', '-id', ids[0], '_NET_WM_ICON'], {
      maxBuffer: 64 * 1024 * 1024,
    });
    const sizes = [...icon.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => [Number(m[1]), Number(m[2])]);
    assert.deepEqual(sizes, [16, 32, 48, 64, 128, 256].map((s) => [s, s]));
  } finally {
    host.kill('SIGTERM');
  }
  const [code] = await exited;
  assert.equal(code, 0, stderr);
});

test('--version and --help answer on standard output and exit 0 without opening a window', async () => {
  const version = await run(hostBinary, ['--version'], { env: { ...process.env, DISPLAY: '' } });
  assert.equal(version.stdout, `${config.productName} ${config.version}\n`);
  const help = await run(hostBinary, ['--help'], { env: { ...process.env, DISPLAY: '' } });
  assert.match(help.stdout, /^Usage: mirevo \[OPTION\]\n/);
  for (const option of ['--help', '--version', '--automation']) assert.ok(help.stdout.includes(option), option);
  assert.equal(help.stderr, '');
});
