// The AI key commands with a keyring that hangs, is locked or is missing, in the real
// window: they fail within their 5 s limit with a clear text, and the rest of the app keeps
// working meanwhile. (No session bus at all is covered by the host's unit tests.)
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, test } from 'node:test';

import { keyringPid, setLocked } from './lib/keyring.mjs';
import { clickText, goTo, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const OUT_OF_TIME = 'the keyring did not answer within 5 seconds; make sure it is running and unlocked';

let host;
before(async () => {
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(storeFile, '{}'); // no question solved yet, whatever ran before
  host = await HostSession.start();
  await host.waitFor(() => host.execute('return document.readyState === "complete";'), 'the page');
  await host.execute(`
    window.__call = (cmd, args) => window.__MIREVO__.invoke(cmd, args).then((ok) => ({ ok }), (err) => ({ err: String(err) }));
    window.__rid = await window.__MIREVO__.invoke('plugin:store|load', { path: 'lc-data.json' });`);
});
after(() => host?.close());

// Starts both key commands, then runs store commands while they wait on the keyring.
const duringKeyCalls = () =>
  host.execute(`
    const call = window.__call; const rid = window.__rid;
    const started = performance.now();
    const timed = (p) => p.then((r) => ({ ...r, ms: Math.round(performance.now() - started) }));
    const get = timed(call('get_ai_key', {}));
    const set = timed(call('set_ai_key', { key: 'AIza-while-hung' }));
    const stores = [];
    for (let i = 0; i < 5; i++) {
      const t = performance.now();
      await call('plugin:store|set', { rid, key: 'meanwhile', value: i });
      await call('plugin:store|save', { rid });
      stores.push(Math.round(performance.now() - t));
    }
    const page = await fetch('/manifest.json').then((r) => r.ok);
    return { get: await get, set: await set, stores, page };`);

test('a hung keyring fails the key commands within 5 s and holds up nothing else', async () => {
  const pid = keyringPid();
  process.kill(pid, 'SIGSTOP');
  let result;
  try {
    result = await duringKeyCalls();
  } finally {
    process.kill(pid, 'SIGCONT');
  }
  assert.equal(result.get.err, 'Could not read the AI key from the system keyring: ' + OUT_OF_TIME);
  assert.equal(result.set.err, 'Could not save the AI key in the system keyring: ' + OUT_OF_TIME);
  for (const call of [result.get, result.set]) assert.ok(call.ms < 6500, `answered after ${call.ms} ms`);
  assert.ok(Math.max(...result.stores) < 3000, `store commands waited ${result.stores} ms`);
  assert.equal(result.page, true);
});

test('the key commands work again once the keyring answers', async () => {
  const answers = await host.execute(`
    const call = window.__call;
    return [await call('set_ai_key', { key: 'AIza-back' }), await call('get_ai_key', {}), await call('set_ai_key', { key: '' })];`);
  assert.deepEqual(answers, [{ ok: null }, { ok: 'AIza-back' }, { ok: null }]);
});

const storedRecord = (id) => {
  try {
    return JSON.parse(readFileSync(storeFile, 'utf8'))['lc-progress']?.[id];
  } catch {
    return undefined; // not written yet, or caught mid-rename
  }
};

// Marks question 3 solved through the detail page, as a user would.
async function solveQuestion3() {
  await goTo(host, '/leetcode/tracker/questions/detail/?id=3');
  await clickText(host, 'button', 'Mark Solved');
  await clickText(host, '[role=dialog] button', 'Easy');
  await clickText(host, '[role=dialog] button', 'Schedule');
  await waitForText(host, 'Update Recap');
  await host.waitFor(() => storedRecord(3)?.status === 'reviewing', 'the solve in the store file');
}

test('a locked keyring whose prompt nobody answers fails the key commands within 5 s; a solve is stored meanwhile', async () => {
  assert.deepEqual(await host.execute(`return window.__call('set_ai_key', { key: 'AIza-before-lock' });`), { ok: null });
  assert.equal(setLocked(true), 'locked');
  try {
    // Both ask the keyring to unlock, which shows a prompt on the display that nobody answers.
    await host.execute(`
      const started = performance.now();
      const timed = (p) => p.then((r) => ({ ...r, ms: Math.round(performance.now() - started) }));
      window.__keyCalls = Promise.all([timed(window.__call('get_ai_key', {})), timed(window.__call('set_ai_key', { key: 'AIza-while-locked' }))]);`);
    // The detail page asks for the key too; the solve does not wait for it.
    await solveQuestion3();
    const [get, set] = await host.execute('return window.__keyCalls;');
    assert.equal(get.err, 'Could not read the AI key from the system keyring: ' + OUT_OF_TIME);
    assert.equal(set.err, 'Could not save the AI key in the system keyring: ' + OUT_OF_TIME);
    for (const call of [get, set]) assert.ok(call.ms < 6500, `answered after ${call.ms} ms`);
  } finally {
    assert.equal(setLocked(false), 'unlocked');
  }
  // Unlocked again, the entry is as it was before the lock: the failed save changed nothing.
  const answers = await host.execute(`
    const call = window.__call;
    return [await call('get_ai_key', {}), await call('set_ai_key', { key: '' })];`);
  assert.deepEqual(answers, [{ ok: 'AIza-before-lock' }, { ok: null }]);
});

// A session bus of its own, with no service on it and none it could start.
async function busWithoutServices() {
  const config = join(process.env.MIREVO_SCRATCH, 'bare-bus.conf');
  writeFileSync(
    config,
    `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=${process.env.MIREVO_SCRATCH}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`,
  );
  const daemon = spawn('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const address = await new Promise((resolve, reject) => {
    createInterface({ input: daemon.stdout }).once('line', resolve);
    daemon.once('exit', (code) => reject(new Error(`dbus-daemon ended (${code})`)));
  });
  return { address, stop: () => daemon.kill() };
}

test('with no keyring service on the bus the key commands fail at once with a clear text; a solve is stored', async () => {
  await host.close();
  writeFileSync(storeFile, '{}');
  const bus = await busWithoutServices();
  try {
    host = await HostSession.start({ env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
    await host.waitFor(() => host.execute('return document.readyState === "complete";'), 'the page');
    const answers = await host.execute(`
      const call = (cmd, args) => window.__MIREVO__.invoke(cmd, args).then((ok) => ({ ok }), (err) => ({ err: String(err) }));
      window.__call = call;
      const started = performance.now();
      const timed = (p) => p.then((r) => ({ ...r, ms: Math.round(performance.now() - started) }));
      return Promise.all([timed(call('get_ai_key', {})), timed(call('set_ai_key', { key: 'AIza-nowhere' })), timed(call('set_ai_key', { key: '' }))]);`);
    const NO_SERVICE = 'no keyring service (Secret Service) is running; install or start one, such as GNOME Keyring';
    assert.deepEqual(
      answers.map((a) => a.err),
      [
        'Could not read the AI key from the system keyring: ' + NO_SERVICE,
        'Could not save the AI key in the system keyring: ' + NO_SERVICE,
        'Could not remove the AI key from the system keyring: ' + NO_SERVICE,
      ],
    );
    for (const call of answers) assert.ok(call.ms < 5000, `answered after ${call.ms} ms`);
    await solveQuestion3();
  } finally {
    await host.close();
    bus.stop();
  }
});
