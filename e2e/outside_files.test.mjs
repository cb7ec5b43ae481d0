// Outside files in the real host: a very large copy merged in leaves the store saveable, and
// imports from files that never end neither hold the store's commands nor the exit.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { answerFileDialog } from './lib/file_dialog.mjs';
import { clickText, goTo, waitForReady } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const T = '2026-03-01T09:00:00.000Z';
const record = (id, notes) => ({
  id,
  status: 'reviewing',
  notes,
  solvedAt: T,
  nextReviewDate: T,
  interval: 3,
  reviewHistory: [{ date: T, rating: 'Medium', nextInterval: 3 }],
});

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

test('a 50 MB conflict copy is merged, and a review recorded after it reaches the disk', async () => {
  rmSync(dataDir, { recursive: true, force: true });
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(storeFile, JSON.stringify({ 'lc-progress': { 1: record(1, 'mine') }, 'lc-settings': { geminiApiKey: '' } }));
  // Another machine's copy: 2,000 records with long notes, 50 MB in all.
  const progress = {};
  const notes = 'n'.repeat(25_000);
  for (let id = 1000; id < 3000; id++) progress[id] = record(id, notes);
  const copy = join(dataDir, 'lc-data (conflicted copy from b).json');
  writeFileSync(copy, JSON.stringify({ 'lc-progress': progress }));
  assert.ok(statSync(copy).size > 50_000_000);

  const host = await HostSession.start();
  try {
    await waitForReady(host);
    await host.waitFor(() => !existsSync(copy), 'the copy to be merged and set aside', 60_000);
    const merged = JSON.parse(readFileSync(storeFile, 'utf8'));
    assert.equal(Object.keys(merged['lc-progress']).length, 2001);
    // The merge reloads the page; the new document is the one to use.
    await sleep(2000);
    await waitForReady(host);

    await goTo(host, '/leetcode/tracker/questions/detail/?id=1');
    // The record shows once the whole 50 MB store has been read, which an instrumented host
    // takes a while over.
    await clickText(host, 'button', 'Update Recap', 90_000);
    await clickText(host, '[role=dialog] button', 'Easy');
    await clickText(host, '[role=dialog] button', 'Schedule');
    // The dialog closes only once the store file has the review.
    await host.waitFor(
      () => host.execute(`return document.querySelector('[role=dialog]') === null;`),
      'the dialog to close after the save',
      60_000,
    );
    const saved = JSON.parse(readFileSync(storeFile, 'utf8'));
    assert.equal(saved['lc-progress'][1].reviewHistory.length, 2);
    assert.equal(saved['lc-progress'][1].reviewHistory[1].rating, 'Easy');
    assert.equal(Object.keys(saved['lc-progress']).length, 2001);
  } finally {
    await closeHost(host);
    rmSync(dataDir, { recursive: true, force: true });
  }
});

test('imports from FIFOs and /dev/zero are refused at once; the store keeps answering and the exit waits on nothing', async () => {
  rmSync(dataDir, { recursive: true, force: true });
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(storeFile, JSON.stringify({ 'lc-progress': { 1: record(1, 'mine') } }));
  const fifos = [join(process.env.HOME, 'never-ends-1.json'), join(process.env.HOME, 'never-ends-2.json')];
  for (const fifo of fifos) {
    rmSync(fifo, { force: true });
    execFileSync('mkfifo', [fifo]);
  }
  const zero = join(process.env.HOME, 'zero.json');
  rmSync(zero, { force: true });
  symlinkSync('/dev/zero', zero);

  const host = await HostSession.start();
  const pid = host.hostPid;
  try {
    await waitForReady(host);
    await host.execute(`
      window.__imports = [];
      window.__rid = await window.__MIREVO__.invoke('plugin:store|load', { path: 'lc-data.json' });`);
    for (const path of [...fifos, zero]) {
      await host.execute(`
        window.__imports.push(window.__MIREVO__.invoke('import_file').then((ok) => ({ ok }), (err) => ({ err: String(err) })));`);
      await answerFileDialog(host, 'Import', path);
    }
    // Store commands answer while (and after) the imports are looked at.
    for (let i = 0; i < 5; i++) {
      const length = await host.execute(`return window.__MIREVO__.invoke('plugin:store|length', { rid: window.__rid });`);
      assert.equal(typeof length, 'number');
    }
    const imports = await host.execute(`return Promise.all(window.__imports);`);
    assert.deepEqual(imports, [
      { err: 'Nothing was imported: the file cannot be read: it is not a regular file.' },
      { err: 'Nothing was imported: the file cannot be read: it is not a regular file.' },
      { err: 'Nothing was imported: the file cannot be read: it is not a regular file.' },
    ]);
  } finally {
    await closeHost(host);
  }
  // Quitting waited on no read: the process is gone, and no writer ever opened the FIFOs.
  await host.waitFor(() => !alive(pid), 'the host process to end');
  for (const fifo of fifos) rmSync(fifo, { force: true });
  rmSync(zero, { force: true });
  rmSync(dataDir, { recursive: true, force: true });
});
