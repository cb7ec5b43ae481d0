// The AI key commands with a keyring that hangs or is locked, in the real window: they
// fail within their 5 s limit with a clear text, and the rest of the app keeps working
// meanwhile. (No session bus at all is covered by the host's unit tests.)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';

import { HostSession } from './lib/webdriver.mjs';

const OUT_OF_TIME = 'the keyring did not answer within 5 seconds; make sure it is running and unlocked';

// The keyring daemon of this test session, found by its bus name.
function keyringPid() {
  const out = execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
    'org.freedesktop.DBus.GetConnectionUnixProcessID', 'string:org.freedesktop.secrets'], { encoding: 'utf8' });
  return Number(/uint32 (\d+)/.exec(out)[1]);
}

let host;
before(async () => {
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
