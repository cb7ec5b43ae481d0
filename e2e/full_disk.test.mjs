// The store on a full disk and in a read-only folder, in the real window: a save that cannot
// be written rejects with the system's error, the previous file stays whole, the frame shows
// a notice until a save succeeds, the app keeps working, and the next save after space frees
// succeeds. Also: an unreadable store file is named in the notice, kept aside. Needs root
// (to mount a tiny tmpfs); skipped otherwise. The tmpfs holds the store, its daily copy and a
// save's temporary file once space frees.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { waitForReady } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';

const root = process.getuid() === 0 ? mkdtempSync(join(tmpdir(), 'mirevo-full-disk-')) : null;
const skip = root ? false : 'needs root to mount a small tmpfs';
const dataDir = root && join(root, 'app.mirevo.tracker');
const storeFile = dataDir && join(dataDir, 'lc-data.json');
const filler = root && join(root, 'filler');
if (root) process.env.XDG_DATA_HOME = root;

let host;
before(async () => {
  if (skip) return;
  execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=1m', 'tmpfs', root]);
  mkdirSync(dataDir);
  writeFileSync(storeFile, '{"lc-progress": {"1": ');
  host = await HostSession.start();
  await waitForReady(host);
  await host.execute(`
    window.__call = (cmd, args) => window.__MIREVO__.invoke(cmd, args).then((ok) => ({ ok }), (err) => ({ err: String(err) }));
    window.__rid = await window.__MIREVO__.invoke('plugin:store|load', { path: 'lc-data.json' });`);
});
after(async () => {
  await host?.close();
  if (root) {
    try {
      execFileSync('umount', [root]);
    } catch {
      // not mounted
    }
    rmSync(root, { recursive: true, force: true });
  }
});

const inPage = (body) => host.execute(`const call = window.__call; const rid = window.__rid; ${body}`);
const notice = (kind) =>
  host.execute(`const n = document.querySelector('[data-notice="${kind}"]'); return n ? n.innerText : null;`);
const fillDisk = () => {
  try {
    writeFileSync(filler, Buffer.alloc(2 * 1024 * 1024, 1));
  } catch (e) {
    if (e.code !== 'ENOSPC') throw e;
  }
};

test('an unreadable store opens empty and the notice names the file kept aside', { skip }, async () => {
  const text = await host.waitFor(() => notice('unreadable'), 'the unreadable-file notice');
  const kept = readdirSync(dataDir).find((name) => name.startsWith('lc-data.json.unreadable-'));
  assert.ok(kept, 'the file was kept aside');
  assert.equal(readFileSync(join(dataDir, kept), 'utf8'), '{"lc-progress": {"1": ');
  assert.ok(text.includes(join(dataDir, kept)), text);
  await host.execute(`[...document.querySelectorAll('.store-notice-dismiss')].forEach((b) => b.click());`);
  await host.waitFor(async () => (await notice('unreadable')) === null, 'the notice to go when dismissed');
});

test('a full disk rejects the save, keeps the old file and tells the page until a save succeeds', { skip }, async () => {
  assert.deepEqual(await inPage(`await call('plugin:store|set', { rid, key: 'kept', value: 'before' }); return call('plugin:store|save', { rid });`), { ok: null });
  const before = readFileSync(storeFile, 'utf8');
  fillDisk();
  const failed = await inPage(`
    await call('plugin:store|set', { rid, key: 'big', value: 'y'.repeat(100 * 1024) });
    return call('plugin:store|save', { rid });`);
  assert.deepEqual(failed, { err: 'No space left on device' });
  assert.equal(readFileSync(storeFile, 'utf8'), before, 'the previous file is whole');
  assert.deepEqual(readdirSync(dataDir).filter((n) => n.endsWith('.tmp')), []);
  const text = await host.waitFor(() => notice('save-failed'), 'the save-failed notice');
  assert.match(text, /No space left on device/);
  // The app keeps working: reads answer from memory, the change is not lost.
  assert.deepEqual(await inPage(`return call('plugin:store|get', { rid, key: 'big' }).then((r) => r.ok[0].length);`), 100 * 1024);

  rmSync(filler);
  assert.deepEqual(await inPage(`await call('plugin:store|set', { rid, key: 'after', value: 1 }); return call('plugin:store|save', { rid });`), { ok: null });
  const saved = JSON.parse(readFileSync(storeFile, 'utf8'));
  assert.equal(saved.big.length, 100 * 1024);
  assert.equal(saved.kept, 'before');
  await host.waitFor(async () => (await notice('save-failed')) === null, 'the notice to go once a save succeeded');
});

test('a read-only folder rejects the save the same way, and the auto-save tells the page too', { skip }, async () => {
  const before = readFileSync(storeFile, 'utf8');
  execFileSync('mount', ['-o', 'remount,ro', root]);
  try {
    // No save follows this set: its auto-save fails and the page hears of it.
    assert.deepEqual(await inPage(`return call('plugin:store|set', { rid, key: 'ro', value: 1 });`), { ok: null });
    assert.match(await host.waitFor(() => notice('save-failed'), 'the notice after a failed auto-save'), /Read-only file system/);
    assert.deepEqual(await inPage(`return call('plugin:store|save', { rid });`), { err: 'Read-only file system' });
    assert.equal(readFileSync(storeFile, 'utf8'), before);
  } finally {
    execFileSync('mount', ['-o', 'remount,rw', root]);
  }
  assert.deepEqual(await inPage(`return call('plugin:store|save', { rid });`), { ok: null });
  assert.equal(JSON.parse(readFileSync(storeFile, 'utf8')).ro, 1);
  await host.waitFor(async () => (await notice('save-failed')) === null, 'the notice to go');
});
