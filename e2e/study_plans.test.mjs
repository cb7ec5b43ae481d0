// Study plans in the real window: LeetCode's two plans and its daily question read through the
// host's proxy from the loopback stand-in, a plan chosen, a "New today" question solved moving
// the plan on, all of it kept over a restart (with the service gone), and a list made on one
// host arriving through the synced folder on another that made a list of its own meanwhile.
// Runs alone: every host on this machine reads the plans and the daily question from the
// stand-in's fixed port, so while it answers them no other test's host may be running.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Notifications } from './lib/notifications.mjs';
import { clickText, goTo, waitForText } from './lib/page.mjs';
import { syncMachine } from './lib/sync_machine.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';
import { STAND_IN_DAILY, STAND_IN_PLANS, startLeetCodeSite } from './stand-ins/leetcode_site.mjs';

const STORE = 'lc-data.json';
const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, STORE);
const withSession = fileURLToPath(new URL('../scripts/with-session', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'mirevo-plans-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const readStore = (file) => JSON.parse(readFileSync(file, 'utf8'));

// Picks an option of the select named `label` by its visible text, as a user's choice does.
async function choose(host, label, optionText) {
  await host.waitFor(
    () => host.execute(`return [...document.querySelector('select[aria-label=${JSON.stringify(label)}], label select')?.options ?? []].some((o) => o.textContent === ${JSON.stringify(optionText)});`),
    `the option "${optionText}"`,
    20000,
  );
  await host.execute(`
    const select = [...document.querySelectorAll('select')].find((s) => [...s.options].some((o) => o.textContent === ${JSON.stringify(optionText)}));
    select.value = [...select.options].find((o) => o.textContent === ${JSON.stringify(optionText)}).value;
    select.dispatchEvent(new Event('change', { bubbles: true }));`);
}

// The heading is shown in capitals; its text is what is checked.
const dailyShown = (host) =>
  host.waitFor(() => host.execute(`return document.getElementById('dashboard-daily')?.textContent === "Today's LeetCode question";`), 'the daily question', 20000);

const newToday = (host) =>
  host.execute(`return [...document.querySelectorAll('[aria-labelledby="dashboard-new-today"] .question-row-title, [aria-labelledby="dashboard-new-today"] .study-start-title')].map((e) => e.textContent);`);

test('LeetCode 75 from the stand-in as the plan: New today, the daily question, a solve, a restart', async () => {
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(storeFile, '{}');
  const site = await startLeetCodeSite({ plans: STAND_IN_PLANS, daily: STAND_IN_DAILY });
  let host;
  try {
    host = await HostSession.start();
    await goTo(host, '/leetcode/tracker/settings/');
    await choose(host, 'List', 'LeetCode 75 (3)');
    await host.waitFor(() => readStore(storeFile)['lc-study-plan']?.listId === 'leetcode-75', 'the plan in the store');
    const plans = readStore(storeFile)['lc-leetcode-plans'];
    assert.deepEqual(Object.keys(plans), ['leetcode-75', 'top-interview-150']);
    assert.deepEqual(plans['top-interview-150'].questions.map((q) => q.slug), ['merge-sorted-array', 'best-time-to-buy-and-sell-stock']);
    assert.ok(site.requests.graphql.every((r) => r.cookie === null), 'the public queries went without a session');

    await goTo(host, '/leetcode/tracker/');
    await dailyShown(host);
    await waitForText(host, '1. Two Sum');
    await host.waitFor(async () => JSON.stringify(await newToday(host)) === JSON.stringify(['1768. Merge Strings Alternately', 'Product of Array Except Self']), 'New today from the plan');
    await waitForText(host, '0 of 3 solved');

    // Solving the catalogue question of the two moves the plan on.
    await goTo(host, '/leetcode/tracker/questions/detail/?id=238');
    await clickText(host, 'button', 'Mark Solved');
    await clickText(host, '[role=dialog] button', 'Easy');
    await clickText(host, '[role=dialog] button', 'Schedule');
    await waitForText(host, 'Update Recap');
    await goTo(host, '/leetcode/tracker/');
    await waitForText(host, '1 of 3 solved');
    await host.waitFor(async () => JSON.stringify(await newToday(host)) === JSON.stringify(['1768. Merge Strings Alternately']), 'the solve counted toward today');

    // The question outside the catalogue becomes a custom question when started, not before.
    assert.equal(readStore(storeFile)['lc-custom-questions'], undefined);
    await clickText(host, 'button', 'Start');
    await host.waitFor(async () => (await host.url()).includes('detail/?id=1768'), 'its detail page');
    assert.deepEqual(readStore(storeFile)['lc-custom-questions'].map((q) => q.slug), ['merge-strings-alternately']);
  } finally {
    if (host) await closeHost(host);
    await site.close();
  }

  // The service is gone: the plan, the fetched plans and today's question come from the store.
  host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/');
    await waitForText(host, '1 of 3 solved', 20000);
    await dailyShown(host);
    await waitForText(host, 'LeetCode 75');
  } finally {
    await closeHost(host);
  }
});

test('the reminder at start counts the plan\'s new questions beside the due reviews', async () => {
  const solved = new Date(Date.now() - 5 * 86_400_000).toISOString();
  const due = { id: 217, status: 'reviewing', notes: '', solvedAt: solved, nextReviewDate: new Date(Date.now() - 86_400_000).toISOString(),
    interval: 3, reviewHistory: [{ date: solved, rating: 'Medium', nextInterval: 3 }] };
  writeFileSync(storeFile, JSON.stringify({
    'lc-progress': { 217: due },
    'lc-settings': { geminiApiKey: '' },
    'lc-study-plan': { listId: 'blind-75', pace: 3, targetDate: null, holdAbove: null },
  }));
  const notifications = new Notifications();
  await notifications.ready;
  const host = await HostSession.start();
  try {
    await host.waitFor(() => notifications.shown.length > 0, 'the reminder at start', 20000);
    assert.equal(notifications.shown[0].summary, '1 review due, 3 new questions');
  } finally {
    await closeHost(host);
    await notifications.stop();
  }
});

function syncFile(from, to) {
  copyFileSync(join(from, STORE), join(to, '.incoming.part'));
  renameSync(join(to, '.incoming.part'), join(to, STORE));
}

async function makeList(host, name) {
  await goTo(host, '/leetcode/tracker/questions/');
  await clickText(host, 'button', 'New list...');
  await host.type('input[aria-label="New list name"]', name);
  await clickText(host, 'button', 'Create');
  await waitForText(host, `List "${name}" created.`);
}

test('a list made on one host arrives through the synced folder on another that made its own', async () => {
  const empty = JSON.stringify({ 'lc-progress': {}, 'lc-settings': { geminiApiKey: '' } });
  const a = syncMachine(join(scratch, 'a'), empty);
  const b = syncMachine(join(scratch, 'b'), empty);
  const hostA = await HostSession.start({ env: a.env });
  const hostB = await HostSession.start({ env: b.env, wrapper: ['dbus-run-session', '--', withSession, '--inner'] });
  const names = (folder) => Object.values(readStore(join(folder, STORE))['lc-study-lists'] ?? {}).map((l) => l.name).sort();
  try {
    await makeList(hostA, 'From A');
    await makeList(hostB, 'From B');
    await hostA.waitFor(() => names(a.sync).includes('From A'), 'A wrote its list');
    await hostB.waitFor(() => names(b.sync).includes('From B'), 'B wrote its list');
    syncFile(a.sync, b.sync);
    await hostB.waitFor(() => JSON.stringify(names(b.sync)) === JSON.stringify(['From A', 'From B']), 'B merged A\'s list with its own', 20000);
    await goTo(hostB, '/leetcode/tracker/');
    await goTo(hostB, '/leetcode/tracker/questions/');
    await hostB.waitFor(
      () => hostB.execute(`return [...document.querySelector('select[aria-label="List"]').options].map((o) => o.textContent).join('|');`).then((t) => t.includes('From A') && t.includes('From B')),
      'both lists offered on B',
    );
  } finally {
    await hostA.close();
    await hostB.close();
  }
});
