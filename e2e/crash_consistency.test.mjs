// Crash consistency of the store: the real host, driven through the bridge, writes a growing
// record and saves after every set, and is killed with SIGKILL at random moments. After
// each restart the store file parses, holds every save acknowledged before the kill, and
// no temporary files of interrupted saves remain. MIREVO_CRASH_KILLS sets the number of
// kills (50 by default; `make test-crash-soak` runs more).
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { HostSession } from './lib/webdriver.mjs';

const KILLS = Number(process.env.MIREVO_CRASH_KILLS || 50);
const SETS = KILLS * 20; // 1,000 for 50 kills
const KEY = 'crash-record';

// The host reads its data folder from XDG_DATA_HOME; this test gets a folder of its own.
const root = mkdtempSync(join(tmpdir(), 'mirevo-crash-'));
process.env.XDG_DATA_HOME = root;
const dataDir = join(root, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
after(() => rmSync(root, { recursive: true, force: true }));

// Entry i of the record after n sets; the page builds the same. Later entries are longer,
// so the file grows with every set.
const ENTRY = `(i) => ({ id: i, notes: 'entry ' + i + ' ' + 'x'.repeat((i % 40) * 25), history: [i, i * 2, String(i)] })`;
const entry = eval(ENTRY);

const isTemp = (name) => /^\.lc-data\.json\.[0-9a-f]{16}\.tmp$/.test(name);
const temps = () => {
  try {
    return readdirSync(dataDir).filter(isTemp);
  } catch {
    return [];
  }
};

// The entries on disk, after checking they are exactly 1..n as the page wrote them.
function entriesOnDisk() {
  let text;
  try {
    text = readFileSync(storeFile, 'utf8');
  } catch (e) {
    if (e.code === 'ENOENT') return 0;
    throw e;
  }
  const record = JSON.parse(text)[KEY] ?? {};
  const n = Object.keys(record).length;
  for (let i = 1; i <= n; i++) assert.deepEqual(record[i], entry(i), `entry ${i} of ${n}`);
  return n;
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

test(`the store survives ${KILLS} kills during ${SETS} saves`, { timeout: KILLS * 60_000 }, async () => {
  const figures = { kills: 0, survived: 0, corrupt: 0, lost: 0, tempsLeftByKills: 0, tempsAfterRestart: 0, sets: 0 };
  let acked = 0; // the highest n whose save the page had acknowledged before the kill
  for (let round = 0; round <= KILLS; round++) {
    const host = await HostSession.start();
    try {
      await host.waitFor(() => host.execute('return document.readyState === "complete";'), 'the page');
      const rid = await host.execute(`return await window.__MIREVO__.invoke('plugin:store|load', { path: 'lc-data.json' });`);
      assert.equal(typeof rid, 'number', JSON.stringify(rid));

      // The restart opened the store: it parses, holds every acknowledged save, no temporary files.
      let onDisk;
      try {
        onDisk = entriesOnDisk();
      } catch (e) {
        figures.corrupt++;
        throw e;
      }
      if (onDisk < acked) figures.lost += acked - onDisk;
      assert.ok(onDisk >= acked, `the file holds ${onDisk} entries, ${acked} were acknowledged`);
      const left = temps();
      figures.tempsAfterRestart += left.length;
      assert.deepEqual(left, [], 'no temporary files after the restart');
      if (round > 0) figures.survived++;
      if (round === KILLS) break;

      // Sets and saves run on their own in the page until the kill.
      await host.execute(`
        const invoke = window.__MIREVO__.invoke;
        const entry = ${ENTRY};
        const record = {};
        for (let i = 1; i <= ${onDisk}; i++) record[i] = entry(i);
        window.__crash = { acked: ${onDisk}, error: null };
        (async () => {
          for (let n = ${onDisk} + 1; ; n++) {
            record[n] = entry(n);
            await invoke('plugin:store|set', { rid: ${rid}, key: '${KEY}', value: record });
            await invoke('plugin:store|save', { rid: ${rid} });
            window.__crash.acked = n;
          }
        })().catch((e) => { window.__crash.error = String(e); });`);
      // A random number of saves (1 to 39, 20 on average), then a kill at once.
      const target = onDisk + 1 + Math.floor(Math.random() * 39);
      let seen = onDisk;
      while (seen < target) {
        const state = await host.execute('return window.__crash;');
        assert.equal(state.error, null);
        seen = state.acked;
        if (seen < target) await sleep(Math.random() * 15);
      }
      const pid = host.hostPid;
      process.kill(pid, 'SIGKILL');
      figures.kills++;
      figures.sets += seen - onDisk;
      acked = seen;
      for (let i = 0; alive(pid) && i < 100; i++) await sleep(50);
      figures.tempsLeftByKills += temps().length;
    } finally {
      if (alive(host.hostPid)) {
        await host.close();
      } else {
        host.closed = true; // the host was killed; its driver has nothing left to drive
        host.driver.kill('SIGKILL');
      }
    }
    // The killed host's bus name goes with it; wait so the next launch is no second instance.
    await sleep(200);
  }
  console.log(
    `crash consistency: ${figures.kills} kills during ${figures.sets} acknowledged saves; survived ${figures.survived}, ` +
      `corrupt files ${figures.corrupt}, acknowledged writes lost ${figures.lost}, temporary files left by kills ` +
      `${figures.tempsLeftByKills}, left after restart ${figures.tempsAfterRestart}`,
  );
  assert.equal(figures.survived, KILLS);
});
