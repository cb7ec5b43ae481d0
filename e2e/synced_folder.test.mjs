// The data in a folder a sync program shares: "Move..." through the host's own folder dialog
// and "Move back"; then two hosts, each with its own HOME, whose folders this test keeps the
// same as a sync program would (copying the file over, or leaving a conflict copy beside it).
//
// Two hosts run at once: each GtkApplication is unique per identifier on its D-Bus session,
// so the second host gets a session bus of its own (dbus-run-session around its driver, with
// its own unlocked keyring); both draw on the one virtual display.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { answerFileDialog } from './lib/file_dialog.mjs';
import { clickText, goTo, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';
import { syncMachine } from './lib/sync_machine.mjs';

const STORE = 'lc-data.json';
const withSession = fileURLToPath(new URL('../scripts/with-session', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'mirevo-synced-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const emptyTracker = JSON.stringify({ 'lc-progress': {}, 'lc-settings': { geminiApiKey: '' } });
const readStore = (folder) => JSON.parse(readFileSync(join(folder, STORE), 'utf8'));
const historyOf = (folder, id) => readStore(folder)['lc-progress'][id]?.reviewHistory ?? [];

// What a sync program does with a changed file: the other machine's copy replaces this one
// by a rename (or, when both changed, lands beside it under a name of its own).
function syncFile(from, to, name = STORE) {
  copyFileSync(join(from, STORE), join(to, '.incoming.part'));
  renameSync(join(to, '.incoming.part'), join(to, name));
}

test('"Move..." copies the data into the chosen folder, the next start uses it, "Move back" returns', async () => {
  const home = process.env.HOME;
  const start = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
  const synced = join(home, 'Synced Mirevo');
  mkdirSync(start, { recursive: true });
  mkdirSync(synced, { recursive: true });
  const original = JSON.stringify({
    'lc-progress': { 7: { id: 7, status: 'reviewing', notes: 'kept', solvedAt: '2026-03-01T09:00:00.000Z',
      nextReviewDate: '2026-03-04T09:00:00.000Z', interval: 3,
      reviewHistory: [{ date: '2026-03-01T09:00:00.000Z', rating: 'Medium', nextInterval: 3 }] } },
    'lc-settings': { geminiApiKey: '' },
  });
  writeFileSync(join(start, STORE), original);

  let host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await waitForText(host, start);
    await clickText(host, 'button', 'Move...');
    await answerFileDialog(host, 'Move data to', `${synced}/`);
    await waitForText(host, `Your data is now in ${synced}.`);
    assert.deepEqual(readStore(synced), JSON.parse(original));
    assert.equal(readFileSync(join(start, STORE), 'utf8'), original, 'the old copy stays as it was');
  } finally {
    await closeHost(host);
  }

  host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await waitForText(host, `Stored in ${synced}`);
    await clickText(host, 'button', 'Move back');
    await waitForText(host, `Your data is now in ${start}.`);
    await waitForText(host, `Stored in ${start}`);
  } finally {
    await closeHost(host);
  }
  rmSync(join(process.env.XDG_CONFIG_HOME, 'app.mirevo.tracker', 'data-folder.json'), { force: true });
});

// A machine of its own, its data moved earlier into ~/Sync.
function machine(name) {
  return syncMachine(join(scratch, name), emptyTracker);
}

const pills = (host) => host.execute(`return document.querySelectorAll('.detail-history-pill').length;`);

async function waitForPills(host, count, what) {
  await host.waitFor(async () => (await pills(host)) === count, `${count} reviews on the page (${what})`);
}

// One review of question 1 through the page, as a user makes it.
async function review(host) {
  const before = await pills(host);
  await host.execute(`document.querySelector('.detail-recap-button').click();`);
  await clickText(host, '[role=dialog] button', 'Easy');
  await clickText(host, '[role=dialog] button', 'Schedule');
  await waitForPills(host, before + 1, 'after the review');
}

async function waitForHistory(host, folder, count) {
  await host.waitFor(() => historyOf(folder, '1').length === count, `${count} reviews in ${folder}`);
}

test('two hosts sharing one folder through a sync program lose no review', async () => {
  const a = machine('a');
  const b = machine('b');
  const hostA = await HostSession.start({ env: a.env });
  const hostB = await HostSession.start({ env: b.env, wrapper: ['dbus-run-session', '--', withSession, '--inner'] });
  try {
    for (const host of [hostA, hostB]) await goTo(host, '/leetcode/tracker/questions/detail/?id=1');

    // One at a time: each host takes in the other's file, and its page reads it again.
    await review(hostA);
    await waitForHistory(hostA, a.sync, 1);
    syncFile(a.sync, b.sync);
    await waitForPills(hostB, 1, 'A\'s review taken in by B');
    await review(hostB);
    await waitForHistory(hostB, b.sync, 2);
    syncFile(b.sync, a.sync);
    await waitForPills(hostA, 2, 'B\'s review taken in by A');

    // Both before either file moves: B has its own review when A's file arrives, so it merges
    // and writes back. One after the other, as a review's time is its key: two made in the
    // same millisecond would be one review to the merge.
    await review(hostA);
    await review(hostB);
    await waitForHistory(hostA, a.sync, 3);
    await waitForHistory(hostB, b.sync, 3);
    syncFile(a.sync, b.sync);
    await waitForHistory(hostB, b.sync, 4);
    await waitForPills(hostB, 4, 'B merged A\'s file');
    syncFile(b.sync, a.sync);
    await waitForPills(hostA, 4, 'A took in the merged file');

    // Both again, and this time the sync program keeps A's version as a conflict copy.
    await review(hostA);
    await review(hostB);
    await waitForHistory(hostA, a.sync, 5);
    await waitForHistory(hostB, b.sync, 5);
    syncFile(a.sync, b.sync, `lc-data (conflicted copy from a).json`);
    await waitForHistory(hostB, b.sync, 6);
    await waitGone(hostB, join(b.sync, 'lc-data (conflicted copy from a).json'));
    assert.ok(existsSync(join(b.sync, 'merged-copies', 'lc-data (conflicted copy from a).json')), 'the copy is set aside');
    syncFile(b.sync, a.sync);
    await waitForPills(hostA, 6, 'A took in the file with the conflict copy merged');
  } finally {
    await hostA.close();
    await hostB.close();
  }

  // Every review made on either machine is in both files, each once.
  const dates = (folder) => historyOf(folder, '1').map((entry) => entry.date);
  assert.equal(new Set(dates(a.sync)).size, 6);
  assert.deepEqual(dates(a.sync), dates(b.sync));
  assert.deepEqual(readStore(a.sync)['lc-progress'], readStore(b.sync)['lc-progress']);
  assert.deepEqual(readdirSync(b.sync).filter((name) => name.includes('conflicted')), []);
});

async function waitGone(host, path) {
  await host.waitFor(() => !existsSync(path), `${path} to be set aside`);
}
