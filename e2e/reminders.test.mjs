// Reminders in the real host window, against a stand-in desktop notification service on the
// private session bus: one notification at start with the count the dashboard shows,
// choosing it shows the dashboard, the login entry follows its setting, and with background
// mode on a closed window leaves the process running to remind at the chosen time.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Notifications } from './lib/notifications.mjs';
import { goTo, waitForReady } from './lib/page.mjs';
import { hostBinary, HostSession } from './lib/webdriver.mjs';
import { findWindows, waitForWindow } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const autostartFile = join(process.env.XDG_CONFIG_HOME, 'autostart', 'app.mirevo.tracker.desktop');
const DAY = 86_400_000;

function due(id, now) {
  const solved = new Date(now - 5 * DAY).toISOString();
  return {
    id,
    status: 'reviewing',
    notes: '',
    solvedAt: solved,
    nextReviewDate: new Date(now - DAY).toISOString(),
    interval: 3,
    reviewHistory: [{ date: solved, rating: 'Medium', nextInterval: 3 }],
  };
}

const pad = (n) => String(n).padStart(2, '0');

let notifications;
before(async () => {
  mkdirSync(dataDir, { recursive: true });
  notifications = new Notifications();
  await notifications.ready;
});
after(() => notifications?.stop());

test('reminders: at start, on click, at login, and in the background at the chosen time', { timeout: 300_000 }, async () => {
  const now = Date.now();
  // Two catalogue questions and a custom question are due, as the dashboard lists them; a
  // record without a question behind it (5001) is listed nowhere and not counted.
  writeFileSync(
    storeFile,
    JSON.stringify({
      'lc-progress': { 1: due(1, now), 217: due(217, now), 1929: due(1929, now), 5001: due(5001, now) },
      'lc-custom-questions': [
        { id: 1929, title: 'Concatenation of Array', slug: 'concatenation-of-array', difficulty: 'Easy', topics: ['Array'], category: 'Array' },
      ],
      'lc-settings': { geminiApiKey: '', backgroundReminders: true },
    }),
  );

  const host = await HostSession.start();
  const pid = host.hostPid;
  try {
    await waitForWindow(host);
    await host.waitFor(() => notifications.shown.length > 0, 'the reminder at start');
    // One notification, however long the app runs on: the start reminder is sent once.
    await new Promise((r) => setTimeout(r, 3000));
    assert.equal(notifications.shown.length, 1);
    const [first] = notifications.shown;
    assert.equal(first.summary, '3 reviews due');
    assert.equal(first.app, 'Mirevo');
    assert.ok(first.actions.includes('default'), `a click has somewhere to go: ${JSON.stringify(first.actions)}`);

    // Choosing it brings the dashboard, from wherever the window was.
    await goTo(host, '/leetcode/tracker/settings/');
    notifications.click(first.id);
    await host.waitFor(async () => /\/leetcode\/tracker\/$/.test(await host.url()), 'the dashboard');
    await waitForReady(host);
    // The dashboard lists the same three.
    await host.waitFor(
      () => host.execute(`return [...document.querySelectorAll('[aria-labelledby=dashboard-due] .question-row')].map((row) => row.getAttribute('href'));`)
        .then((rows) => rows.length === 3 && rows.at(-1).endsWith('?id=1929')),
      'the three due questions on the dashboard',
    );
    assert.equal(notifications.shown.length, 1, 'a reload by the click does not remind again');

    // The login entry appears and disappears with its setting.
    await goTo(host, '/leetcode/tracker/settings/');
    const toggle = (label) =>
      host.execute(`
        const box = [...document.querySelectorAll('.settings-reminders label')]
          .find((l) => l.textContent.includes(${JSON.stringify(label)})).querySelector('input');
        box.click();`);
    await host.waitFor(() => host.execute(`return !!document.querySelector('.settings-reminders input[type=checkbox]');`), 'the reminders section');
    await toggle('Start at login');
    await host.waitFor(() => existsSync(autostartFile), 'the autostart entry');
    const entry = readFileSync(autostartFile, 'utf8');
    assert.match(entry, /^\[Desktop Entry\]\n/);
    assert.ok(entry.includes(`\nExec=${hostBinary} --background\n`), entry);
    await toggle('Start at login');
    await host.waitFor(() => !existsSync(autostartFile), 'the autostart entry to go');

    // A reminder time at least 40 s ahead, then the window closes.
    const at = new Date(Date.now() + 100_000);
    const time = `${pad(at.getHours())}:${pad(at.getMinutes())}`;
    await host.execute(`
      const field = document.querySelector('.settings-reminders input[type=time]');
      field.value = ${JSON.stringify(time)};
      field.dispatchEvent(new Event('change', { bubbles: true }));`);
    await host.waitFor(
      () => JSON.parse(readFileSync(storeFile, 'utf8'))['lc-settings']?.reminderTime === time,
      'the reminder time to be stored',
    );
    await host.closeWindow().catch(() => undefined);
    await host.waitFor(async () => (await findWindows('Mirevo')).length === 0, 'the window to close', 10_000);
    process.kill(pid, 0); // still running

    await host.waitFor(() => notifications.shown.length > 1, `the reminder at ${time}`, 150_000);
    assert.equal(notifications.shown.length, 2);
    assert.equal(notifications.shown[1].summary, '3 reviews due');
    process.kill(pid, 0);

    notifications.click(notifications.shown[1].id);
    await waitForWindow(host);
  } finally {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {
      // already gone
    }
    await host.close().catch(() => undefined);
  }
});
