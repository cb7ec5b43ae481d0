// The start at login, as the autostart entry makes it (`--background`): no window shows, a
// due reminder still reaches the desktop, and starting the app again brings the window.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Notifications } from './lib/notifications.mjs';
import { hostBinary, HostSession } from './lib/webdriver.mjs';
import { closeHost, findWindows, waitForWindow } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const DAY = 86_400_000;

const due = (id, now) => ({
  id,
  status: 'reviewing',
  notes: '',
  solvedAt: new Date(now - 5 * DAY).toISOString(),
  nextReviewDate: new Date(now - DAY).toISOString(),
  interval: 3,
  reviewHistory: [],
});

let notifications;
before(async () => {
  notifications = new Notifications();
  await notifications.ready;
});
after(() => notifications?.stop());

test('started with --background: no window, the due reminder fires, a second start shows the window', async () => {
  const now = Date.now();
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(
    join(dataDir, 'lc-data.json'),
    JSON.stringify({
      'lc-progress': { 1: due(1, now), 20: due(20, now), 217: due(217, now) },
      'lc-settings': { geminiApiKey: '', backgroundReminders: true },
    }),
  );
  const host = await HostSession.start({ args: ['--background'] });
  try {
    await host.waitFor(() => notifications.shown.length > 0, 'the reminder at start');
    assert.equal(notifications.shown[0].summary, '3 reviews due');
    // The page ran far enough to remind, and still nothing is on screen.
    assert.equal(await host.execute('return document.documentElement.dataset.ready;'), 'true');
    assert.deepEqual(await findWindows('Mirevo'), []);

    // Started again from the launcher: that launch hands over and the window appears.
    const second = spawn(hostBinary, [], { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    second.stderr.on('data', (d) => (stderr += d));
    assert.equal(await new Promise((resolve) => second.on('exit', resolve)), 0, stderr);
    await waitForWindow(host);
    assert.match(await host.url(), /\/leetcode\/tracker\/$/);
    assert.equal(notifications.shown.length, 1, 'showing the window reminds no more');
  } finally {
    await closeHost(host);
    // The session's data folder is shared by the files after this one.
    rmSync(dataDir, { recursive: true, force: true });
  }
});
