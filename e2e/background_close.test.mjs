// Background mode turned on and the window closed at once: the process stays for its
// reminders or ends cleanly, and either way the next launch shows the window.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { goTo } from './lib/page.mjs';
import { hostBinary, HostSession } from './lib/webdriver.mjs';
import { findWindows, waitForWindow } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

function launch() {
  const child = spawn(hostBinary, [], { stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderrText = '';
  child.stderr.on('data', (d) => (child.stderrText += d));
  child.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return child;
}

test('background mode just turned on, the window closed, a launch again shows the window', async () => {
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(join(dataDir, 'lc-data.json'), JSON.stringify({ 'lc-settings': { geminiApiKey: '', backgroundReminders: false } }));
  const host = await HostSession.start();
  const pid = host.hostPid;
  let second;
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await host.waitFor(() => host.execute(`return !!document.querySelector('.settings-reminders input[type=checkbox]');`), 'the reminders section');
    // The click and the close, as fast as a user can.
    await host.execute(`
      [...document.querySelectorAll('.settings-reminders label')]
        .find((l) => l.textContent.includes('Keep running in the background')).querySelector('input').click();`);
    await host.closeWindow().catch(() => undefined);
    await host.waitFor(async () => (await findWindows('Mirevo')).length === 0, 'the window to close');
    assert.ok(alive(pid), 'background mode keeps the process for its reminders');

    second = launch();
    // The launch hands over to the running process, which shows its window.
    assert.equal(await second.exited, 0, second.stderrText);
    await waitForWindow(host);
  } finally {
    if (second && second.exitCode === null) second.kill('SIGTERM');
    try {
      process.kill(pid, 'SIGTERM');
    } catch {
      // already gone
    }
    await host.close().catch(() => undefined);
    rmSync(dataDir, { recursive: true, force: true });
  }
});

test('a process on its way out hands the next launch nothing to wait for: the window shows', async () => {
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(join(dataDir, 'lc-data.json'), JSON.stringify({ 'lc-settings': { geminiApiKey: '' } }));
  const host = await HostSession.start();
  const pid = host.hostPid;
  let second;
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    // Closed without background mode: the process ends; a launch right then must not be lost.
    await host.closeWindow().catch(() => undefined);
    second = launch();
    await host.waitFor(async () => (await findWindows('Mirevo')).length > 0, 'a window from the new launch');
    await host.waitFor(() => !alive(pid), 'the first process to end');
    assert.equal(second.exitCode, null, 'the new launch runs the app itself');
  } finally {
    if (second && second.exitCode === null) {
      second.kill('SIGTERM');
      await second.exited;
    }
    await host.close().catch(() => undefined);
    rmSync(dataDir, { recursive: true, force: true });
  }
});
