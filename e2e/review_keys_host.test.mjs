// The schedule dialog's number keys in the real window, pressed as keys (WebDriver actions):
// they follow the rating buttons from the left under both schedulers, and the "?" panel
// lists the keys of the scheduler in force.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, test } from 'node:test';

import { goTo, waitForReady } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost, waitForWindow } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const stored = () => JSON.parse(readFileSync(storeFile, 'utf8'));

before(() => {
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(storeFile, JSON.stringify({ 'lc-settings': { geminiApiKey: '', motion: 'reduced' } }));
});

async function press(host, key) {
  await host.cmd('POST', '/actions', {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
  });
  await host.cmd('DELETE', '/actions');
}

/** The rating buttons as they read from the left, each with the key its hint names. */
const buttons = (host) =>
  host.execute(`
    return [...document.querySelectorAll('[role=dialog] .detail-rating')]
      .sort((a, b) => a.getBoundingClientRect().left - b.getBoundingClientRect().left)
      .map((b) => b.getAttribute('aria-keyshortcuts') + ' ' + (b.querySelector('.detail-rating-name') ?? b).textContent);`);

const pressed = (host) =>
  host.execute(`
    const button = document.querySelector('[role=dialog] .detail-rating[aria-pressed=true]');
    return button ? (button.querySelector('.detail-rating-name') ?? button).textContent : null;`);

const panelKeys = (host) =>
  host.execute(`
    return [...document.querySelectorAll('.shortcut-panel [aria-label="Schedule dialog"] .shortcut-item')]
      .map((row) => row.querySelector('kbd').textContent + ' ' + row.querySelector('dd').textContent);`);

async function openDialog(host) {
  await host.waitFor(() => host.execute(`return !!document.querySelector('[data-shortcut="dialog"]');`), 'the recap button');
  await host.execute('document.activeElement?.blur?.(); return true;');
  await press(host, 'r');
  await host.waitFor(() => host.execute(`return !!document.querySelector('[role=dialog] .detail-rating');`), 'the schedule dialog');
}

async function choose(host, key, rating) {
  await press(host, key);
  await host.waitFor(async () => (await pressed(host))?.trim() === rating, `key ${key} to choose ${rating}`, 5000);
}

test('the dialog keys follow the buttons from the left, on the ladder and under the adaptive scheduler', { timeout: 120_000 }, async () => {
  const host = await HostSession.start();
  try {
    await waitForWindow(host);
    await waitForReady(host);

    // The ladder: 1 Hard, 2 Medium, 3 Easy.
    await press(host, '?');
    await host.waitFor(async () => (await panelKeys(host)).length > 0, 'the shortcut panel');
    assert.deepEqual(await panelKeys(host), ['1 Rate Hard', '2 Rate Medium', '3 Rate Easy', 'Enter Schedule', 'Esc Skip']);
    await press(host, '\uE00C'); // Escape

    await goTo(host, '/leetcode/tracker/questions/detail/?id=1');
    await openDialog(host);
    assert.deepEqual(await buttons(host), ['1 Hard', '2 Medium', '3 Easy']);
    await choose(host, '3', 'Easy');
    await choose(host, '1', 'Hard');
    await choose(host, '3', 'Easy');
    await press(host, '\uE007'); // Enter
    await host.waitFor(() => stored()['lc-progress']?.['1']?.interval === 7, 'the Easy interval of 7 days in the store file');

    // The adaptive scheduler, chosen in Settings: 1 Forgot, 2 Hard, 3 Medium, 4 Easy.
    await goTo(host, '/leetcode/tracker/settings/');
    await host.waitFor(() => host.execute(`const r = document.querySelector('input[name=scheduler][value=fsrs]'); return !!r && !r.disabled;`), 'the scheduler choice');
    await host.execute(`document.querySelector('input[name=scheduler][value=fsrs]').click(); return true;`);
    await host.waitFor(() => stored()['lc-settings']?.scheduler === 'fsrs', 'the adaptive scheduler in the store file');

    await goTo(host, '/leetcode/tracker/questions/detail/?id=1');
    await press(host, '?');
    await host.waitFor(async () => (await panelKeys(host))[0] === '1 Rate Forgot', 'the adaptive keys in the panel');
    assert.deepEqual(await panelKeys(host), ['1 Rate Forgot', '2 Rate Hard', '3 Rate Medium', '4 Rate Easy', 'Enter Schedule', 'Esc Skip']);
    await press(host, '\uE00C');
    await host.waitFor(() => host.execute(`return !document.querySelector('.shortcut-panel');`), 'the panel to close');

    await openDialog(host);
    assert.deepEqual(await buttons(host), ['1 Forgot', '2 Hard', '3 Medium', '4 Easy']);
    await choose(host, '1', 'Forgot');
    await choose(host, '4', 'Easy');
    await choose(host, '2', 'Hard');
    await press(host, '\uE007');
    await host.waitFor(() => stored()['lc-progress']?.['1']?.reviewHistory?.length === 2, 'the review in the store file');
    assert.equal(stored()['lc-progress']['1'].reviewHistory[1].rating, 'Hard');
  } finally {
    await closeHost(host);
  }
});
