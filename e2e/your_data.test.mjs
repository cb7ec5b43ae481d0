// "Your data" in the real host window: the backups of the store file, "Restore" with the
// replaced file kept, and an import through the host's own open dialog.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { answerFileDialog } from './lib/file_dialog.mjs';
import { clickText, goTo, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const backups = join(dataDir, 'backups');
const T = (day) => `2026-03-${day}T09:00:00.000Z`;
const record = (id, notes) => ({
  id,
  status: 'reviewing',
  notes,
  solvedAt: T('01'),
  nextReviewDate: T('04'),
  interval: 3,
  reviewHistory: [{ date: T('01'), rating: 'Medium', nextInterval: 3 }],
});

function freshData(today, march) {
  rmSync(dataDir, { recursive: true, force: true });
  mkdirSync(backups, { recursive: true });
  writeFileSync(storeFile, JSON.stringify(today));
  writeFileSync(join(backups, 'lc-data-2026-03-01.json'), JSON.stringify(march));
}

test('"Restore" keeps the replaced file, puts the backup in place and reloads the pages', async () => {
  const today = { 'lc-progress': { 1: record(1, 'written today') }, 'lc-settings': { geminiApiKey: '' } };
  const march = { 'lc-progress': { 1: record(1, 'from March'), 20: record(20, '') }, 'lc-settings': { geminiApiKey: '' } };
  freshData(today, march);
  const host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await waitForText(host, dataDir);
    await waitForText(host, '2026-03-01');
    await waitForText(host, '2 questions');
    await host.execute(`[...document.querySelectorAll('.settings-data-backup button')].find((b) => b.textContent === 'Restore').click();`);
    await waitForText(host, 'The current data is backed up first.');
    await host.execute(`document.querySelector('.settings-data-confirm-restore .settings-data-button').click();`);
    await host.waitFor(() => readFileSync(storeFile, 'utf8').includes('from March'), 'the backup in the store file');
    const kept = readdirSync(backups).filter((name) => name.includes('-before-restore-'));
    assert.equal(kept.length, 1);
    assert.match(readFileSync(join(backups, kept[0]), 'utf8'), /written today/);
    const restored = JSON.parse(readFileSync(storeFile, 'utf8'));
    assert.deepEqual(Object.keys(restored['lc-progress']).sort(), ['1', '20']);
    // The reloaded page lists the kept file, so the restore itself can be undone.
    await waitForText(host, 'before a restore');
  } finally {
    await closeHost(host);
  }
});

test('a malformed file picked in the open dialog changes nothing and says why', async () => {
  const today = { 'lc-progress': { 1: record(1, 'written today') }, 'lc-settings': { geminiApiKey: '' } };
  freshData(today, today);
  const bad = join(process.env.HOME, 'broken export.json');
  writeFileSync(bad, JSON.stringify({ format: 'mirevo-tracker', version: 1, 'lc-progress': [record(2, 'imported')] }));
  const host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await waitForText(host, dataDir);
    await clickText(host, 'button', 'Import...');
    await answerFileDialog(host, 'Import', bad);
    await waitForText(host, 'Nothing was imported: "lc-progress" is not an object.');
    assert.equal(await host.execute(`return document.querySelector('.settings-data-confirm') === null;`), true, 'no import offered');
  } finally {
    await closeHost(host);
  }
  // The exit save rewrites the file pretty-printed: its contents are what counts.
  assert.deepEqual(JSON.parse(readFileSync(storeFile, 'utf8')), today);
});
