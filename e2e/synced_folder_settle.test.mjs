// Two hosts sharing a folder through a stand-in sync program: changes made on both at once
// settle after one exchange and then nothing moves; a deletion stays deleted; a copy nested
// 200,000 deep neither ends the host nor the next start; a copy written slowly in place is
// merged whole. Each host has its own HOME and session bus (see synced_folder.test.mjs).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync, writeSync, closeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { goTo, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';
import { syncMachine } from './lib/sync_machine.mjs';

const STORE = 'lc-data.json';
const withSession = fileURLToPath(new URL('../scripts/with-session', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'mirevo-settle-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const at = (day) => `2026-03-${String(day).padStart(2, '0')}T09:00:00.000Z`;
const record = (id, days) => ({
  id, status: 'reviewing', notes: '', solvedAt: at(days[0]), nextReviewDate: at(days.at(-1) + 3), interval: 3,
  reviewHistory: days.map((day) => ({ date: at(day), rating: 'Medium', nextInterval: 3 })),
});
const question = (id) => ({ id, title: `Custom ${id}`, slug: `custom-${id}`, difficulty: 'Easy', topics: [], category: 'Arrays & Hashing' });
const startTracker = JSON.stringify({
  'lc-progress': { 1: record(1, [1]), 5: record(5, [2]) },
  'lc-custom-questions': [question(905)],
  'lc-settings': { geminiApiKey: '', panels: 'light' },
});

const readText = (folder) => {
  try {
    return readFileSync(join(folder, STORE), 'utf8');
  } catch {
    return null;
  }
};
const readStore = (folder) => JSON.parse(readText(folder));

// A machine of its own, its data moved earlier into ~/Sync.
function machine(name, tracker = startTracker) {
  return syncMachine(join(scratch, name), tracker);
}

// What a sync program does between two folders: a file changed on one side replaces the
// other by a rename; when both changed since they were last the same, one version stays and
// the other lands beside it as a conflict copy on both sides. It counts what it moves.
class SyncProgram {
  constructor(a, b) {
    this.folders = [a, b];
    this.base = readText(a);
    this.transfers = 0;
    this.conflicts = 0;
    this.timer = setInterval(() => this.tick(), 100);
  }

  land(folder, name, text) {
    writeFileSync(join(folder, '.incoming.part'), text);
    renameSync(join(folder, '.incoming.part'), join(folder, name));
  }

  tick() {
    const [a, b] = this.folders;
    const [ta, tb] = [readText(a), readText(b)];
    if (ta === null || tb === null) return;
    if (ta === tb) {
      this.base = ta;
      return;
    }
    const changedA = ta !== this.base;
    const changedB = tb !== this.base;
    if (changedA && changedB) {
      this.conflicts += 1;
      const copy = `lc-data.sync-conflict-${this.conflicts}.json`;
      this.land(a, copy, tb);
      this.land(b, copy, tb);
      this.land(b, STORE, ta);
      this.transfers += 3;
      this.base = ta;
    } else if (changedA) {
      this.land(b, STORE, ta);
      this.transfers += 1;
      this.base = ta;
    } else {
      this.land(a, STORE, tb);
      this.transfers += 1;
      this.base = tb;
    }
  }

  stop() {
    clearInterval(this.timer);
  }
}

// The page's own writes, through the bridge as the tracker makes them: read, change, set, save.
// Each change maps a value to its next; all are saved at once. A merge that arrives meanwhile
// reloads the page and cuts the script short ("Load failed"); the changes are written to be
// applied again safely, so such a run is repeated.
async function changeValues(host, changes) {
  const script = `const invoke = window.__MIREVO__.invoke;
     const rid = await invoke('plugin:store|load', { path: 'lc-data.json' });
     ${changes
       .map(
         ([key, change]) => `{
       const [value] = await invoke('plugin:store|get', { rid, key: ${JSON.stringify(key)} });
       await invoke('plugin:store|set', { rid, key: ${JSON.stringify(key)}, value: (${change})(value) });
     }`,
       )
       .join('\n')}
     await invoke('plugin:store|save', { rid });
     return true;`;
  for (let attempt = 1; ; attempt++) {
    try {
      return await host.execute(script, []);
    } catch (error) {
      if (attempt >= 5 || !/Load failed/.test(String(error?.message ?? error))) throw error;
      await sleep(500);
    }
  }
}

function changeValue(host, key, change) {
  return changeValues(host, [[key, change]]);
}

async function startBoth(a, b) {
  const hostA = await HostSession.start({ env: a.env });
  const hostB = await HostSession.start({ env: b.env, wrapper: ['dbus-run-session', '--', withSession, '--inner'] });
  return [hostA, hostB];
}

// Both files the same, and still the same a moment later.
async function waitSettled(host, a, b, what) {
  await host.waitFor(async () => {
    const ta = readText(a.sync);
    if (ta === null || ta !== readText(b.sync)) return false;
    await sleep(1500);
    return readText(a.sync) === ta && readText(b.sync) === ta;
  }, what, 30000);
}

test('opposite changes made at once settle after one exchange, then nothing moves for 10 s', async () => {
  const a = machine('settle-a');
  const b = machine('settle-b');
  const [hostA, hostB] = await startBoth(a, b);
  const sync = new SyncProgram(a.sync, b.sync);
  try {
    for (const host of [hostA, hostB]) await goTo(host, '/leetcode/tracker/settings/');
    await waitSettled(hostA, a, b, 'the folders to agree before the changes');
    const before = sync.transfers;
    await Promise.all([
      changeValue(hostA, 'lc-settings', `(s) => ({ ...s, panels: 'dark', motion: 'full' })`),
      changeValue(hostB, 'lc-settings', `(s) => ({ ...s, panels: 'light', motion: 'reduced' })`),
    ]);
    await waitSettled(hostA, a, b, 'the two machines to agree');
    const settled = sync.transfers;
    // One exchange: each side's file once, a conflict copy at most; no write bounced back.
    assert.ok(settled - before <= 4, `${settled - before} transfers to settle`);
    const text = readText(a.sync);
    await sleep(10000);
    assert.equal(sync.transfers, settled, 'nothing moved in the 10 s after');
    assert.equal(readText(a.sync), text);
    assert.equal(readText(b.sync), text);
    const settings = readStore(a.sync)['lc-settings'];
    assert.ok(['dark', 'light'].includes(settings.panels));
    assert.ok(['full', 'reduced'].includes(settings.motion));
  } finally {
    sync.stop();
    await hostA.close();
    await hostB.close();
  }
});

test('a question deleted on one machine while the other changed something stays deleted', async () => {
  const a = machine('delete-a');
  const b = machine('delete-b');
  const [hostA, hostB] = await startBoth(a, b);
  const sync = new SyncProgram(a.sync, b.sync);
  try {
    for (const host of [hostA, hostB]) await goTo(host, '/leetcode/tracker/');
    await waitSettled(hostA, a, b, 'the folders to agree before the changes');
    // A deletes record 5 and custom question 905 as a restore does (marker first); B reviews 1.
    const now = new Date().toISOString();
    const review = at(20);
    await Promise.all([
      changeValues(hostA, [
        ['lc-deleted', `(d) => ({ ...(d || {}), 'lc-progress': { 5: '${now}' }, 'lc-custom-questions': { 905: '${now}' } })`],
        ['lc-progress', `(p) => { const { 5: gone, ...rest } = p; return rest; }`],
        ['lc-custom-questions', `() => []`],
      ]),
      changeValue(
        hostB,
        'lc-progress',
        `(p) => p[1].reviewHistory.some((r) => r.date === '${review}') ? p : ({ ...p, 1: { ...p[1], reviewHistory: [...p[1].reviewHistory, { date: '${review}', rating: 'Easy', nextInterval: 7 }] } })`,
      ),
    ]);
    await waitSettled(hostA, a, b, 'the two machines to agree');
    await sleep(3000);
    for (const folder of [a.sync, b.sync]) {
      const store = readStore(folder);
      assert.equal(store['lc-progress'][5], undefined, `record 5 stays deleted in ${folder}`);
      assert.deepEqual(store['lc-custom-questions'], [], `custom question 905 stays deleted in ${folder}`);
      assert.equal(store['lc-progress'][1].reviewHistory.length, 2, `B's review is kept in ${folder}`);
    }
  } finally {
    sync.stop();
    await hostA.close();
    await hostB.close();
  }
});

test('a copy nested 200,000 deep is set aside and named; the host and its next start survive', async () => {
  const a = machine('deep');
  const deep = `{"lc-settings": {"x": ${'['.repeat(200000)}${']'.repeat(200000)}}}`;
  const name = 'lc-data (conflicted copy from b).json';
  let host = await HostSession.start({ env: a.env });
  try {
    await goTo(host, '/leetcode/tracker/');
    writeFileSync(join(scratch, 'deep.part'), deep);
    renameSync(join(scratch, 'deep.part'), join(a.sync, name));
    await host.waitFor(() => existsSync(join(a.sync, 'merged-copies', name)), 'the deep copy to be set aside');
    await waitForText(host, 'A copy from another computer could not be merged.');
    await waitForText(host, `${name}: it nests deeper than 256 levels`);
    await host.waitFor(
      () => host.execute(`return [...document.querySelectorAll('.sync-notice button')].some((b) => b.textContent === 'Open folder');`),
      '"Open folder"',
    );
    assert.deepEqual(Object.keys(readStore(a.sync)['lc-progress']).sort(), ['1', '5']);
  } finally {
    await closeHost(host);
  }
  // Another one waiting at the next start.
  writeFileSync(join(a.sync, 'lc-data (1).json'), deep);
  host = await HostSession.start({ env: a.env });
  try {
    await goTo(host, '/leetcode/tracker/');
    await host.waitFor(() => existsSync(join(a.sync, 'merged-copies', 'lc-data (1).json')), 'the second copy to be set aside');
    await waitForText(host, 'lc-data (1).json: it nests deeper than 256 levels');
  } finally {
    await closeHost(host);
  }
});

test('a copy written slowly in place, piece by piece, is merged whole', async () => {
  const a = machine('slow');
  const host = await HostSession.start({ env: a.env });
  const name = 'lc-data.sync-conflict-20260306-slow.json';
  try {
    await goTo(host, '/leetcode/tracker/');
    const progress = {};
    for (let id = 10; id < 60; id++) progress[id] = record(id, [3, 4]);
    const text = JSON.stringify({ 'lc-progress': progress, 'lc-settings': { geminiApiKey: '' } }, null, 2);
    const fd = openSync(join(a.sync, name), 'w');
    const piece = Math.ceil(text.length / 6);
    for (let from = 0; from < text.length; from += piece) {
      writeSync(fd, text.slice(from, from + piece));
      await sleep(700);
    }
    closeSync(fd);
    await host.waitFor(() => !existsSync(join(a.sync, name)), 'the copy to be taken');
    assert.equal(Object.keys(readStore(a.sync)['lc-progress']).length, 52, 'every record of the copy is merged');
    assert.ok(existsSync(join(a.sync, 'merged-copies', name)));
    const notice = await host.execute(`return document.querySelector('.sync-notice')?.textContent ?? '';`);
    assert.equal(notice, '', 'nothing to report');
  } finally {
    await closeHost(host);
  }
  assert.deepEqual(readdirSync(a.sync).filter((f) => f.includes('sync-conflict')), []);
});
